#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The store's test classes register themselves here and run one after the other from one main.
namespace storetests {
using Factory = std::function<std::unique_ptr<QObject>()>;
std::vector<std::pair<const char*, Factory>>& registry();
struct Registrar {
    Registrar(const char* name, Factory make) { registry().emplace_back(name, std::move(make)); }
};
} // namespace storetests

#define STORE_TEST(Class)                                                                                              \
    static const storetests::Registrar registrarOf##Class(#Class, [] { return std::make_unique<Class>(); });
