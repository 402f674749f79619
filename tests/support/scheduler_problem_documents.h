#pragma once
// Deterministic scheduler problem documents of a chosen size, for the reader's tests and the
// scheduler benchmarks: machines with arms, a machine day per machine and date (arms with their
// own arm geometry, shift boundaries, and on machines with a turret topology its stations and
// carrier openings), topologies, molds with several copies, yields, attributes and cycle recipes,
// overrides, historical pairs, sharing rules, products and orders, and a production log. The
// documents pass problem validation as written, and equal sizes give byte-equal documents.
#include <cstdint>
#include <string>

struct TqProblemDocumentSize {
    std::int32_t machines = 2;
    std::int32_t armsPerMachine = 2;
    std::int32_t dates = 3;
    std::int32_t moldTypes = 4;
    std::int32_t copiesPerMold = 2;
    std::int32_t products = 6;
    std::int32_t orders = 10;
    std::int32_t logLines = 20;
};

// 2 machines x 2 arms x 3 dates, 8 mold copies, 10 orders.
TqProblemDocumentSize gSmallProblemDocumentSize();
// 6 machines x 3 arms x 14 dates, 120 mold copies, 600 orders.
TqProblemDocumentSize gMediumProblemDocumentSize();
// 20 machines x 4 arms x 60 dates, 1200 mold copies, 5000 orders (about 4 MiB).
TqProblemDocumentSize gLargeProblemDocumentSize();

// The document, written on one line with the problem at the top level.
std::string gSchedulerProblemDocument(const TqProblemDocumentSize& size);

// A production log of `lines` lines in the plan's first `dates` dates, entered after them:
// counts, deliveries, cycles lines on their own positions, stops, sightings of mold copies and
// dispatches, with every tenth line a correction of a count. Product ids are those of the
// documents.
std::string gProductionLogText(std::int32_t lines, std::int32_t products, std::int32_t dates);

// Pieces of the documents for other generators of problem documents.
// 2026-01-01 plus d days, d below 365.
std::string gProblemDocumentDate(std::int32_t d);
// The members from "moldTransferMinutes" through "editPolicy", each followed by a comma: the
// transfer minutes, objective rates, clearance, layout rule and search profiles (fast, 25 ms),
// the sharing rules (same material, wall delta, machine class, four inserts per arm) and the
// edit window 420 to 1380.
void oAppendProblemDocumentRules(std::string& out);
