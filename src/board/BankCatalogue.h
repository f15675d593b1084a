#pragma once
#include <QString>

struct BankContext;

// The catalogue's one bank, the subject's past papers: what choosing it sets, in one place, so that
// every way into smart selection works on the bank the catalogue would choose.
struct CatalogueBank {
    QString subject;    // the subject's short name, "财会"
    QString BankTable;  // "cwkjzt13"
    QString ChapterKey; // "cwkjztsj"
    QString BankName;   // the short name followed by "真题"
};
const CatalogueBank& catalogueBank();

// Choosing the bank: BankName, BankTitle = BankName (so an earlier session's chapter does not pile
// up), BankTable and ChapterKey.
void chooseCatalogueBank(BankContext& bank);
