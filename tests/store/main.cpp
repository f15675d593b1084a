#include "StoreTests.h"

#include <QCoreApplication>
#include <QtTest>
#include <algorithm>
#include <cstring>

namespace storetests {
std::vector<std::pair<const char*, Factory>>& registry()
{
    static std::vector<std::pair<const char*, Factory>> all;
    return all;
}
} // namespace storetests

// Runs every class, or only the one named with "-class Name" (the other arguments go to QtTest).
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* only = nullptr;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-class") == 0 && i + 1 < argc)
            only = argv[++i];
        else
            args.push_back(argv[i]);
    }
    auto& all = storetests::registry();
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    int failed = 0;
    for (const auto& [name, make] : all) {
        if (only && std::strcmp(only, name) != 0)
            continue;
        auto test = make();
        failed += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    return failed;
}
