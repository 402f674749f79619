#pragma once
// Installs, for the life of the object, a global locale that groups digits by three with '.'
// and writes ',' as the decimal point, as a user's locale may; restores the previous one after.
#include <locale>
#include <memory>
#include <string>

#include <gtest/gtest.h>

template <class Char>
class TqTestCommaPunct : public std::numpunct<Char> {
protected:
    Char do_decimal_point() const override { return Char(','); }
    Char do_thousands_sep() const override { return Char('.'); }
    std::string do_grouping() const override { return "\3"; }
};

class TqTestNumberLocale {
public:
    TqTestNumberLocale()
        : previous_(std::locale::global(std::locale(std::locale(std::locale::classic(), new TqTestCommaPunct<char>),
                                                    new TqTestCommaPunct<wchar_t>))) {}
    ~TqTestNumberLocale() { std::locale::global(previous_); }
    TqTestNumberLocale(const TqTestNumberLocale&) = delete;
    TqTestNumberLocale& operator=(const TqTestNumberLocale&) = delete;

private:
    std::locale previous_;
};

// The same locale for a whole test program, as a GoogleTest environment.
class TqTestNumberLocaleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { locale_ = std::make_unique<TqTestNumberLocale>(); }
    void TearDown() override { locale_.reset(); }

private:
    std::unique_ptr<TqTestNumberLocale> locale_;
};
