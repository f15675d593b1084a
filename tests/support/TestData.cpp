#include "support/TestData.h"
#include "store/Recordset.h"

#include "store/Connection.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

TestData::TestData(StoreKeys::Kind kind) : m_keys(generateStoreKeys(kind))
{
    m_ctx.dataDir = QDir(m_dir.path()).filePath(QStringLiteral("data"));
    m_ctx.pictureDir = m_dir.path();
}

void TestData::build(const SourceSet& set)
{
    SourceSet s = set;
    if (s.settings.isEmpty()) {
        SourceSettings row;
        row.SoftName = QStringLiteral("财会题库练习");
        row.MyTel = QStringLiteral("测试工作室");
        row.MyEmail = QStringLiteral("联系：test@example.invalid");
        row.MyShop = QStringLiteral("https://example.invalid/shop");
        row.MyTx = QStringLiteral("https://example.invalid/contact");
        row.MyQQ = QStringLiteral("https://example.invalid/space");
        s.settings.append(row);
    }
    writeDataFolder(s, m_ctx.dataDir, m_keys);
    m_ctx.keys = m_keys;
    m_ctx.BankCipherAlphabet = m_keys.bankAlphabet;
}

SourceQuestion TestData::q(int id, int tx, int th, const QString& da, int selnum, int rightnum, bool bz)
{
    SourceQuestion x;
    x.id = id;
    x.tx = tx;
    x.th = th;
    x.da = da;
    x.tm = QStringLiteral("第%1题题干").arg(id);
    if (tx != 3) {
        x.A = QStringLiteral("选项甲");
        x.B = QStringLiteral("选项乙");
        x.C = QStringLiteral("选项丙");
        x.D = QStringLiteral("选项丁");
    }
    x.jx = QStringLiteral("第%1题解析").arg(id);
    x.zsd = QStringLiteral("知识点%1").arg(id);
    x.selnum = selnum;
    x.rightnum = rightnum;
    x.bz = bz;
    return x;
}

SourceSet TestData::bank(const QStringList& chapters, const QVector<SourceQuestion>& questions)
{
    SourceSet s;
    for (const QString& c : chapters)
        s.chapters.append({QStringLiteral("cwkjztsj"), c});
    s.banks.insert(QStringLiteral("cwkjzt13"), questions);
    return s;
}

QByteArray TestData::pngBytes(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QVariant TestData::bankValue(int id, const QString& column)
{
    Connection c;
    c.open(m_ctx.bankFile(), m_keys.databaseKey);
    // Through a cursor, which shows the bank's columns wherever the file keeps them.
    Recordset rs(c, QStringLiteral("select * from cwkjzt13 where id=%1").arg(id), CursorKind::ForwardOnly);
    return rs.eof() ? QVariant() : rs.field(column);
}

QVariant TestData::scoreValue(const QString& sql)
{
    Connection c;
    c.open(m_ctx.scoreFile(), m_keys.databaseKey);
    return c.scalar(sql);
}

BoardColours TestData::distinctColours()
{
    BoardColours c;
    c.TBcolor = 0xF0F0F0;
    c.DDcolor = 0x00FF00;
    c.DCcolor = 0x0000FF;
    c.YXcolor = 0x00FFFF;
    c.TMcolor = 0xC0FFFF;
    c.FMcolor = 0x808080;
    c.ColorTz = 0x000080;
    c.ColorXz = 0x400000;
    c.ColorJz = 0x004000;
    c.ColorDz = 0x800080;
    c.ColorSz = 0x008080;
    return c;
}
