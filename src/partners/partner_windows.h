// The receivables module's (SIPRE) and payables module's (MORKA) windows of one partner, as
// the customer and supplier pick lists open them: each lists what its name says for the
// customer in ARC7:CustID or the supplier in APS4:SuppID, read-only.
//   TCUSTSTATEMENT, TSUPPSTATEMENT    every receivable or payable transaction (RPTRANSHDR)
//   TARADVANCE, TAPADVANCE            the transactions of an advance type (transaction code
//                                     34 receivables, 32 payables)
//   TAR_OUTSTANDING, TAP_OUTSTANDING  the payment schedules still open (VINVOICETOPAY)
//   TM_SOHISTORY, TM_POHISTORY        every sales or purchase order (SOHDR, POHDR)
//   TM_SOOUTSTANDING, TM_POOUTSTANDING the orders open and not fully delivered
#pragma once

namespace cb::partners {

void TCUSTSTATEMENT();
void TARADVANCE();
void TAR_OUTSTANDING();
void TM_SOHISTORY();
void TM_SOOUTSTANDING();
void TAP_OUTSTANDING();
void TSUPPSTATEMENT();
void TAPADVANCE();
void TM_POHISTORY();
void TM_POOUTSTANDING();

// Hands the ten windows to the sibling layer's entries, so the pick lists' buttons open them.
// The host does it once at start-up.
void ProvidePartnerWindows();

}  // namespace cb::partners
