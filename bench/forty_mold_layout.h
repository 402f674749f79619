// The layout the layout workbook benchmarks save and reopen: 40 box molds of 250 x 200 mm, 150
// to 400 mm tall, in their own colours, 20 on each spider of a straight arm with a 2000 mm
// spider, a 2400 mm envelope and a 300 mm centre gap.
#pragma once

#include <string>

#include "workbook/layout_document.h"
#include "workbook/masterdata_workbook.h"

namespace zarnbench {

struct TqFortyMoldLayout {
    TqWorkbookData masterdata;
    TqLayoutDoc doc;

    TqFortyMoldLayout() {
        TqArmSpec arm;
        arm.model = L"RM-2000";
        arm.straightSpiderDiameterUm = 2000000;
        arm.spiderDiameterUm = 2000000;
        arm.rotationEnvelopeDiameterUm = 2400000;
        arm.centerDeadHeightUm = 300000;
        masterdata.arms = {arm};
        for (int i = 0; i < 40; ++i) {
            TqMold mold;
            mold.seq = i + 1;
            mold.name = L"Mold " + std::to_wstring(i + 1);
            mold.footprintXUm = 250000;
            mold.footprintZUm = 200000;
            mold.heightUm = 150000 + 10000 * (i % 26);
            mold.weightKg = 20 + i % 9;
            mold.moldCount = 1;
            mold.colorRgb = 0x305070 + 0x050301 * i;
            masterdata.molds.push_back(mold);
        }
        doc.molds = masterdata.molds;
        doc.quantities.assign(40, 1);
        doc.armIndex = 0;
        doc.layoutName = L"Bench layout";
        doc.options.qCn = false;
        for (int i = 0; i < 40; ++i) {
            TqFootprintRect rect;
            rect.moldIndex = i;
            const int k = i % 20;
            rect.xUm = (k % 5 - 2) * 300000;
            rect.yUm = (k / 5 - 1.5) * 260000;
            rect.wUm = 250000;
            rect.hUm = 200000;
            rect.angleMilliDeg = (k % 2) * 180000;
            (i < 20 ? doc.layout.upperPlacedRects : doc.layout.lowerPlacedRects).push_back(rect);
        }
        doc.layout.feasible = true;
        doc.layout.notes = {L"bench"};
    }
};

inline const TqFortyMoldLayout& gFortyMoldLayout() {
    static const TqFortyMoldLayout layout;
    return layout;
}

}  // namespace zarnbench
