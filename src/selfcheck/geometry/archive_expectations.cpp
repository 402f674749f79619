/*
 * Turns a load that ought to fail into an entry on the test record: each expectation calls the
 * archive reader inside a try block, and running past that block means the bytes were accepted.
 * One expectation is content with a standard exception of whatever wording, while the other also
 * searches the text. The descriptor helper stands apart and touches no record.
 */
#include "selfcheck/geometry/archive_expectations.h"

#include <exception>
#include <string_view>

#include "foundation/utf8.h"
#include "geometry/analytic_builder.h"
#include "geometry/archive_reader.h"
#include "geometry/shape_definition.h"
#include "selfcheck/geometry/synthetic_archives.h"

namespace zarncli {

void oExpectGeometryValidationRefused(TqCliLayoutTestResult& record, const std::string& validationJson,
                                      const std::wstring& failureText) {
    try {
        const std::vector<std::uint8_t> bytes =
            gGeometryPackageFixture(false, validationJson, true, true, std::string(kTqGeometryAssetSchema));
        (void)gLoadGeometryPackageBytes(bytes);
    } catch (const std::exception&) {
        return;
    }
    record.errors.push_back(failureText);
}

void oExpectGeometryPackageLoadError(TqCliLayoutTestResult& record, const std::vector<std::uint8_t>& bytes,
                                     const std::string& fragment, const std::wstring& failureText) {
    try {
        (void)gLoadGeometryPackageBytes(bytes);
    } catch (const std::exception& refusal) {
        // The view points into the exception's own text, so it may be used only inside this
        // handler.
        const std::string_view message = refusal.what();
        if (message.find(fragment) == std::string_view::npos) {
            record.errors.push_back(failureText + L" (wrong diagnostic: " + gWideFromUtf8(message) + L")");
        }
        // Leaves before the final append, so one refusal never adds two entries.
        return;
    }
    record.errors.push_back(failureText);
}

TqAnalyticShapeDescriptor gTwelveHeadingAnalyticDescriptor(const TqShapeDefinition& definition) {
    const std::string id = gTqGeneratedShapeDefinitionId(definition);
    const std::string digest = gTqGeneratedShapeDefinitionSha256(definition);
    std::vector<std::int32_t> headings;
    // Stops at 330, since 360 would repeat heading 0.
    for (std::int32_t degrees = 0; degrees < 360; degrees += 30) headings.push_back(degrees);
    return gBuildTqAnalyticShapeDescriptor(definition, id, digest, headings);
}

}  // namespace zarncli
