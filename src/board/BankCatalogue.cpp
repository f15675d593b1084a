#include "board/BankCatalogue.h"
#include "board/AppContext.h"

const CatalogueBank& catalogueBank()
{
    static const CatalogueBank bank{QStringLiteral("财会"), QStringLiteral("cwkjzt13"), QStringLiteral("cwkjztsj"),
                                    QStringLiteral("财会真题")};
    return bank;
}

void chooseCatalogueBank(BankContext& b)
{
    const CatalogueBank& c = catalogueBank();
    b.BankName = c.BankName;
    b.BankTitle = b.BankName;
    b.BankTable = c.BankTable;
    b.ChapterKey = c.ChapterKey;
}
