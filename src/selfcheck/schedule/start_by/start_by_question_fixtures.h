#pragma once
// The five scheduler problems of the start-by question suite, in case-file form (each with its
// own "basePlan" "automatic" and an empty stored "plan" over its window): one mold M1 making
// product PJ1 on machine TQ-1, arm A1 of 2600 mm, four cycle slots a day, one order J1.
//   base:          2026-09-01..02, two copies of a 600 mm mold, 16 pieces due 2026-09-02;
//   otherMachine:  one copy of a 300 mm mold, a closed day of TQ-2 on 2026-09-01, 8 pieces
//                  allowed on TQ-2 only;
//   lateStart:     2026-09-01..03, TQ-1 closed on 2026-09-01, 12 pieces due 2026-09-03;
//   oddDay:        the second day dated "2026-9-02", 8 pieces due 2027-01-01;
//   overdue:       4 pieces due 2026-08-31, before the window.
// The texts are built once, on first use, and never change.
#include <string>

namespace zarncli {

struct TqStartByQuestionFixtures {
    std::string base;
    std::string otherMachine;
    std::string lateStart;
    std::string oddDay;
    std::string overdue;
};

const TqStartByQuestionFixtures& gStartByQuestionFixtures();

}  // namespace zarncli
