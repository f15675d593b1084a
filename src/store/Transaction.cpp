#include "store/Transaction.h"
#include "store/Connection.h"

Transaction::Transaction(Connection& db) : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (!m_committed)
        m_db.rollback(); // throws nothing: the failure on its way out is the one to report
}

void Transaction::commit()
{
    m_db.commit();
    m_committed = true;
}
