/*
 * Turns the lists of a load and of crew releases into JSON arrays. Each public function hands one
 * element writer to gJsonArrayText, which adds the brackets and commas, so a writer appends just
 * its own object. An empty list gives "[]".
 */
#include "service/schedule/schedule_load_json.h"

#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_json_text.h"

namespace zarncli {

namespace {

// Three copies of M1 become {"moldId":"M1","moldCount":3}; the ids of the copies are left to the
// molds array.
void oAppendPlateEntryJson(std::string& out, const TzMoldQty& moldQty) {
    out += "{\"moldId\":";
    oAppendJsonString(out, moldQty.moldId);
    out += ",\"moldCount\":";
    oAppendJsonInteger(out, moldQty.qty);
    out += '}';
}

// Takes the same record as the plate entry but writes its instance ids and not `qty`, so the two
// arrays agree only as far as the record does.
void oAppendMoldEntryJson(std::string& out, const TzMoldQty& moldQty) {
    out += "{\"moldId\":";
    oAppendJsonString(out, moldQty.moldId);
    out += ",\"moldInstanceIds\":";
    oAppendScheduleStringArrayJson(out, moldQty.moldInstanceIds);
    out += '}';
}

void oAppendServiceJson(std::string& out, const TzLoadService& service) {
    out += "{\"ownerId\":";
    oAppendJsonString(out, service.ownerId);
    out += ",\"productId\":";
    oAppendJsonString(out, service.productId);
    out += ",\"moldId\":";
    oAppendJsonString(out, service.moldId);
    out += ",\"goodQty\":";
    oAppendJsonInteger(out, service.goodQty);
    out += '}';
}

void oAppendProductStartsJson(std::string& out, const TzProductStarts& starts) {
    out += "{\"productId\":";
    oAppendJsonString(out, starts.productId);
    out += ",\"moldId\":";
    oAppendJsonString(out, starts.moldId);
    out += ",\"startsQty\":";
    oAppendJsonInteger(out, starts.startsQty);
    out += '}';
}

// The first four members are written even when their text is empty.
void oAppendCrewReleaseJson(std::string& out, const TzCrewRelease& release) {
    out += "{\"date\":";
    oAppendJsonString(out, release.date);
    out += ",\"machineId\":";
    oAppendJsonString(out, release.machineId);
    out += ",\"carrierId\":";
    oAppendJsonString(out, release.carrierId);
    out += ",\"moldInstanceId\":";
    oAppendJsonString(out, release.moldInstanceId);
    // An `afterCycle` of 0 or less writes no member, so its absence is how a reader learns that
    // the copy comes off before the shift; 2 gives "afterCycle":2.
    if (release.afterCycle >= 1) {
        out += ",\"afterCycle\":";
        oAppendJsonInteger(out, release.afterCycle);
    }
    out += '}';
}

}  // namespace

std::string gServeSchedulePlateJson(const std::vector<TzMoldQty>& moldQtys) {
    return gJsonArrayText(moldQtys, oAppendPlateEntryJson);
}

std::string gServeScheduleMoldsJson(const std::vector<TzMoldQty>& moldQtys) {
    return gJsonArrayText(moldQtys, oAppendMoldEntryJson);
}

std::string gServeScheduleServicesJson(const std::vector<TzLoadService>& services) {
    return gJsonArrayText(services, oAppendServiceJson);
}

std::string gServeScheduleProductsJson(const std::vector<TzProductStarts>& products) {
    return gJsonArrayText(products, oAppendProductStartsJson);
}

std::string gServeScheduleCrewReleasesJson(const std::vector<TzCrewRelease>& releases) {
    return gJsonArrayText(releases, oAppendCrewReleaseJson);
}

}  // namespace zarncli
