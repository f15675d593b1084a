#include "SyntheticBank.h"
#include "BankBuilder.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>
#include <stdexcept>

namespace {

// Bump when the generated bank changes, so cached folders of an older kind are made again.
const QByteArray generatorVersion = QByteArrayLiteral("synthetic-bank 1\n");
const QString bankTable = QStringLiteral("cwkjzt13");
const QString chapterKey = QStringLiteral("cwkjztsj");
constexpr int chapterCount = 20;

const char16_t* const chapterNames[chapterCount] = {
    u"第一章 财务管理概论",       u"第二章 财务估值方法",
    u"第三章 财务预测和财务预算", u"第四章 筹资与股利分配管理",
    u"第五章 投资管理",           u"第六章 营运资金管理",
    u"第七章 财务分析与评价",     u"第八章 会计概论",
    u"第九章 流动资产（一）",     u"第十章 流动资产（二）",
    u"第十一章 非流动资产（一）", u"第十二章 非流动资产（二）",
    u"第十三章 流动负债",         u"第十四章 非流动负债",
    u"第十五章 所有者权益",       u"第十六章 收入、费用、利润和产品成本",
    u"第十七章 所得税",           u"第十八章 会计调整",
    u"第十九章 财务报告",         u"第二十章 企业合并与合并报表"};

// Phrases of the subject; texts are random runs of them, so characters and their mix look real.
const char16_t* const phrases[] = {
    u"甲公司为增值税一般纳税人",
    u"适用的增值税税率为百分之十三",
    u"二〇二三年十二月三十一日",
    u"以银行存款支付价款五百万元",
    u"另支付相关交易费用二万元",
    u"该金融资产的公允价值为六百万元",
    u"按照实际利率法摊销利息调整",
    u"不考虑其他相关因素",
    u"下列会计处理中正确的是",
    u"该项固定资产的入账价值为",
    u"采用双倍余额递减法计提折旧",
    u"预计净残值为零",
    u"长期股权投资采用权益法核算",
    u"被投资单位实现净利润八百万元",
    u"应确认的投资收益为",
    u"存货按照成本与可变现净值孰低计量",
    u"计提存货跌价准备三十万元",
    u"资产负债表日",
    u"递延所得税资产的期末余额",
    u"企业所得税税率为百分之二十五",
    u"应纳税暂时性差异",
    u"可抵扣暂时性差异",
    u"销售商品一批并开具增值税专用发票",
    u"商品的控制权已经转移",
    u"按照履约进度确认收入",
    u"合同负债的金额为",
    u"本期应计入财务费用的金额",
    u"借款费用资本化的条件已经满足",
    u"专门借款的利息收入",
    u"流动比率和速动比率均有所提高",
    u"净资产收益率等于销售净利率乘以总资产周转率再乘以权益乘数",
    u"经营杠杆系数为一点五",
    u"项目的净现值大于零",
    u"内含报酬率高于资本成本",
    u"现金折扣条件为二十天内付款",
    u"应收账款的机会成本",
    u"最佳现金持有量",
    u"经济订货批量模型",
    u"发放股票股利后每股收益下降",
    u"可转换公司债券的负债成分",
    u"其他综合收益转入留存收益",
    u"非同一控制下的企业合并",
    u"合并财务报表中应抵销的内部交易",
    u"前期差错更正采用追溯重述法",
    u"会计政策变更的累积影响数",
    u"资产负债表日后调整事项",
    u"持有待售的非流动资产",
    u"使用权资产按照租赁期折旧",
    u"租赁负债按照未付租赁付款额的现值计量",
};
constexpr int phraseCount = int(sizeof(phrases) / sizeof(phrases[0]));
const char16_t* const joins[] = {u"，", u"，", u"，", u"；", u"。"};

class Generator {
  public:
    explicit Generator(int questions) : m_rng(20250601u + unsigned(questions)) {}

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

    // Subject text of about `length` characters.
    QString text(int length)
    {
        QString t;
        t.reserve(length + 32);
        while (t.size() < length) {
            t += QString::fromUtf16(phrases[between(0, phraseCount - 1)]);
            t += QString::fromUtf16(joins[between(0, 4)]);
        }
        t.truncate(length);
        return t;
    }

    int type()
    {
        const int r = between(1, 100);
        if (r <= 60)
            return 1;
        if (r <= 80)
            return 2;
        if (r <= 88)
            return 3;
        if (r <= 92)
            return 5;
        return 6;
    }

    // Ascending digits of 2..options distinct options.
    QString multiKey(int options)
    {
        QString key;
        while (key.size() < 2) {
            key.clear();
            for (int d = 1; d <= options; ++d)
                if (chance(0.55))
                    key += QChar(u'0' + d);
        }
        return key;
    }

  private:
    std::mt19937 m_rng;
};

QByteArray casePicture()
{
    return renderTablePicture(QStringLiteral("案例资料"), {QStringLiteral("项目"), QStringLiteral("金额（万元）")},
                              {{QStringLiteral("营业收入"), QStringLiteral("1200")},
                               {QStringLiteral("营业成本"), QStringLiteral("800")},
                               {QStringLiteral("净利润"), QStringLiteral("150")}},
                              QStringLiteral("单位：万元"));
}

SourceSet makeSet(int questions, int paperQuestions)
{
    Generator g(questions);
    SourceSet set;
    for (const char16_t* name : chapterNames)
        set.chapters.append({chapterKey, QString::fromUtf16(name)});
    const int chapterQuestions = questions - paperQuestions;
    if (paperQuestions > 0)
        set.chapters.append({chapterKey, QStringLiteral("全真模拟试卷")});
    SourceSettings settings;
    settings.SoftName = QStringLiteral("财会题库练习");
    settings.MyTel = QStringLiteral("财会题库工作室");
    settings.MyEmail = QStringLiteral("联系：bench@example.invalid");
    settings.MyShop = QStringLiteral("https://example.invalid/shop");
    settings.MyTx = QStringLiteral("https://example.invalid/contact");
    settings.MyQQ = QStringLiteral("https://example.invalid/space");
    set.settings.append(settings);

    const QByteArray picture = casePicture();
    QVector<SourceQuestion>& bank = set.banks[bankTable];
    bank.reserve(questions);
    for (int i = 0; i < questions; ++i) {
        SourceQuestion q;
        q.id = i + 1;
        q.th = i < chapterQuestions ? 1 + int(qint64(i) * chapterCount / chapterQuestions) : syntheticPaperChapter;
        q.tx = g.type();
        q.tm = g.text(g.between(80, 300) - 4) + QStringLiteral("（　）。");
        q.jx = g.text(g.between(100, 400));
        q.zsd = QStringLiteral("知识点：") + g.text(g.between(6, 16));
        if (q.tx == 3) {
            q.da = QString::number(g.between(1, 2));
        } else {
            q.A = g.text(g.between(10, 40));
            q.B = g.text(g.between(10, 40));
            q.C = g.text(g.between(10, 40));
            q.D = g.text(g.between(10, 40));
            if (g.chance(0.2))
                q.E = g.text(g.between(10, 40));
            const int options = q.E ? 5 : 4;
            q.da = q.tx == 1 ? QString::number(g.between(1, options)) : g.multiKey(options);
        }
        if (g.chance(0.03))
            q.pic = picture;
        if (g.chance(0.5)) {
            q.selnum = g.between(2, 6);
            q.rightnum = g.between(1, q.selnum);
        }
        q.bz = g.chance(0.05);
        bank.append(q);
    }
    return set;
}

// The bank table, its body table, their indexes and the page size as a file holds them.
QStringList bankSchema(Connection& c)
{
    auto st = c.prepare(
        QStringLiteral("select type, name, sql from sqlite_master where tbl_name in ('%1', '%1_body') order by name")
            .arg(bankTable));
    QStringList out;
    while (st->step())
        out << st->column(0).toString() + u' ' + st->column(1).toString() + u' ' + st->column(2).toString();
    out << QStringLiteral("page_size ") + c.scalar(QStringLiteral("PRAGMA page_size")).toString();
    return out;
}

// What the store makes today: a cached bank made before a schema change is made again.
QStringList currentBankSchema()
{
    QTemporaryDir dir;
    Connection c;
    c.open(QDir(dir.path()).filePath(QStringLiteral("schema.dat")), QByteArrayLiteral("schema-check-key"),
           Connection::OpenMode::Create);
    createBankTable(c, bankTable);
    return bankSchema(c);
}

bool isComplete(const QDir& dir)
{
    QFile stamp(dir.filePath(QStringLiteral("generated.txt")));
    if (!stamp.open(QIODevice::ReadOnly) || stamp.readAll() != generatorVersion)
        return false;
    const QDir data(dir.filePath(QStringLiteral("data")));
    for (const QString& n : {bankFileName(), scoreFileName(), keyFileName()})
        if (!QFileInfo::exists(data.filePath(n)))
            return false;
    try {
        Connection c;
        c.open(data.filePath(bankFileName()), loadStoreKeys(data.filePath(keyFileName())).databaseKey);
        return bankSchema(c) == currentBankSchema();
    } catch (const StoreError&) {
        return false;
    }
}

} // namespace

QString defaultBankCache()
{
    const QString env = qEnvironmentVariable("DRILL_BENCH_BANKS");
    if (!env.isEmpty())
        return env;
    return QStringLiteral(DRILL_BENCH_BANKS);
}

SyntheticBank syntheticBank(int questions, const QString& cacheRoot, int paperQuestions)
{
    paperQuestions = qBound(0, paperQuestions, questions);
    const QString name = paperQuestions > 0 ? QStringLiteral("%1-paper%2").arg(questions).arg(paperQuestions)
                                            : QString::number(questions);
    const QDir dir(QDir(cacheRoot).filePath(name));
    if (!isComplete(dir)) {
        // Made beside the cache and moved into place whole, so an interrupted run leaves no half bank.
        const QString making = dir.absolutePath() + QStringLiteral(".making");
        QDir(making).removeRecursively();
        QDir(dir.absolutePath()).removeRecursively();
        QDir().mkpath(making);
        try {
            writeDataFolder(makeSet(questions, paperQuestions), QDir(making).filePath(QStringLiteral("data")),
                            generateStoreKeys());
        } catch (const BuildError& e) {
            throw std::runtime_error("synthetic bank: " + e.message().toStdString());
        }
        QFile stamp(QDir(making).filePath(QStringLiteral("generated.txt")));
        if (!stamp.open(QIODevice::WriteOnly) || stamp.write(generatorVersion) != generatorVersion.size())
            throw std::runtime_error("synthetic bank: cannot write the stamp");
        stamp.close();
        if (!QDir().rename(making, dir.absolutePath()))
            throw std::runtime_error("synthetic bank: cannot move the bank into place");
    }
    SyntheticBank bank;
    bank.dataDir = dir.filePath(QStringLiteral("data"));
    bank.keys = loadStoreKeys(QDir(bank.dataDir).filePath(keyFileName()));
    return bank;
}
