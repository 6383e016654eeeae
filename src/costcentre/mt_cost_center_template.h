// MT_CostCenterTemplate: the pick list of the templates of the account in the GLCOA buffer,
// with the rows of the highlighted one; the chosen template is left in the QYCCTPL buffer.
#pragma once

void MT_CostCenterTemplate();
