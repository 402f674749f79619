#pragma once
// What the three interactive edit methods share: their params record and readers, and the
// per-request context built from the whole case and the whole layout the client holds. The
// context checks that the client's layout belongs to the case (the right molds, each on one
// pane, each footprint the size of its mold at its angle) and normalises it: combined list,
// end placements in factory indexes, radii from the arm, metrics recomputed. Nothing outlives
// the request.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "foundation/json_reader.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"
#include "service/serve_envelope.h"

namespace zarncli {

// The rule of an invalid_params answer to a case that the case reader refuses.
inline constexpr std::string_view kServeCaseRule = "zarn.layout.case.v3";

// Client positions and move targets beyond this many micrometres from the axis are out of range.
inline constexpr std::int64_t kServePositionLimitUm = 100000000;

struct TqServeEditParams {
    TqServeStatefulCase statefulCase;
    std::string layoutText;  // the raw JSON of "layout"
    bool qUpperPane = true;
    std::int32_t rectIndex = -1;
    std::int64_t targetXUm = 0;
    std::int64_t targetYUm = 0;
    std::int32_t targetAngleMilliDeg = 0;
    std::vector<std::int32_t> addedMoldIndexes;
    std::string action;
    bool qDryRun = false;
};

// A footprint's mold index, a constraint's mold index and a position in `molds` are one number:
// the begin placements the case keeps, in order, then the molds it adds.
struct TqServeEditContext {
    TqFactory factory;
    TqSolverSettings settings;
    TqLayoutRequest request;
    TqArmSpec arm;  // the active arm once the layout is read
    std::vector<std::int32_t> targetMoldIndexes;
    std::vector<TqMold> molds;
    TqLayoutResult layout;
    std::vector<TqMoldPlacement> clientEndPlacements;
    std::int64_t clientSpiderRadiusUm = 0;
    std::int64_t clientSphereRadiusUm = 0;
    std::int64_t clientCenterGapUm = 0;
    std::int64_t clearanceUm = 0;

    TqServeEditContext();
};

// Readers: a params value that is not an object throws the parse error; a missing member the
// method needs throws std::runtime_error "missing json key: <key>".
void oServeStatefulLayoutInput(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                               TqServeEditParams& out);
void oServeSelectionParams(std::string_view frame, const TqServeJsonReader& reader,
                           const std::vector<TqServeJsonMember>& members, TqServeEditParams& out);
void oServeMoveCheckParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                           TqServeEditParams& out);
void oServeEditActionParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                            TqServeEditParams& out);

// The case reader over a case text: anything it refuses throws TqServeMemberError with its
// text, at ".case" and with the rule "zarn.layout.case.v3", as layout.solve answers it.
TqLayoutRequest gServeReadLayoutCase(std::string_view caseText, TqSolverSettings* settings, TqFactory& factory);
// The client layout reader over the text of the "layout" member: a value it refuses throws a
// member error located at its path below ".layout"; other failures pass through.
void oServeReadClientLayout(std::string_view layoutText, TqLayoutResult& layout);

// Each returns false with path, rule ("caseLayoutIdentity") and message set when the case or
// the layout does not fit; exceptions of the readers pass through, those of the case and the
// layout readers as above.
bool qBuildServeEditCaseContext(std::string_view caseText, TqServeEditContext& context, std::string& path,
                                std::string& rule, std::string& message);
bool qBuildServeEditContext(const TqServeEditParams& params, TqServeEditContext& context, std::string& path,
                            std::string& rule, std::string& message);

// The case of a user-edit request read into its context: the invalid_params answer line of a
// case that cannot be read or resolved, or an empty text when the context is ready.
std::string gServeEditCaseContextRefusal(std::string_view caseText, std::string_view idText,
                                         TqServeEditContext& context);

// The riser a user-edit document stands on, checked against the case's arm: an offset arm is
// set to a riser it offers (0 leaves it on its own height), a straight arm takes none.
enum class TqServeEditRiser { Selected, NotOffered, OnStraightArm };
TqServeEditRiser gSelectServeEditRiser(TqArmSpec& arm, std::int64_t riserUm);

// The end placements rebuilt from the pane lists, upper then lower, in factory mold indexes.
void oRebuildServeEndPlacements(const TqServeEditContext& context, TqLayoutResult& result);

std::vector<TqFootprintRect>& gServePaneRects(TqLayoutResult& result, bool qUpper);
const std::vector<TqFootprintRect>& gServePaneRects(const TqLayoutResult& result, bool qUpper);
// Same mold, position, size and angle; the circle flag is not compared.
bool qSameServeLayoutRect(const TqFootprintRect& a, const TqFootprintRect& b);

void oRecomputeServeEditMetrics(const TqServeEditContext& context, TqLayoutResult& result);

// Re-solves the context's request with the constraints at the client layout's clearance, the
// metrics of the result recomputed; its feasible flag tells whether every constraint held.
TqLayoutResult gSolveServeEditConstrained(const TqServeEditContext& context,
                                          const std::vector<TqPlacementConstraint>& constraints);

// "invalid_state" for the rule "caseLayoutIdentity", "invalid_params" for any other.
std::string gServeEditContextError(std::string_view idText, const TqServeEditParams& params, std::string_view path,
                                   std::string_view rule, std::string_view message);

}  // namespace zarncli
