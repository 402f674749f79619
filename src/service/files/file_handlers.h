#pragma once
// Request handlers of the file, masterdata and settings methods. Each is given the frame, the
// reader over it, the id text and the "params" value, and where stated the host's resident
// masterdata; it returns the complete response line. Params that are a client's mistake (no
// object, a member lacking or of the wrong JSON kind) are answered invalid_params at the member's
// path before anything is read or written.
#include <string>
#include <string_view>

#include "service/files/masterdata_state.h"
#include "foundation/json_reader.h"
#include "service/serve_envelope.h"

namespace zarncli {

// "masterdata.load"; may replace the resident masterdata.
std::string gHandleServeMasterdataLoad(std::string_view frame, const TqServeJsonReader& reader,
                                       const std::string& idText, const TqServeJsonValue& params,
                                       TqServeMasterdataState& masterdata);
// "geometry.import".
std::string gHandleServeGeometryImport(std::string_view frame, const TqServeJsonReader& reader,
                                       const std::string& idText, const TqServeJsonValue& params);
// "masterdata.saveMolds"; may change the resident masterdata.
std::string gHandleServeSaveMolds(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                  const TqServeJsonValue& params, TqServeMasterdataState& masterdata);
// "masterdata.saveArms"; may change the resident masterdata.
std::string gHandleServeSaveArms(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                 const TqServeJsonValue& params, TqServeMasterdataState& masterdata);
// "layoutfile.save".
std::string gHandleServeLayoutFileSave(std::string_view frame, const TqServeJsonReader& reader,
                                       const std::string& idText, const TqServeJsonValue& params);
// "layoutfile.open"; reads the resident masterdata only.
std::string gHandleServeLayoutFileOpen(std::string_view frame, const TqServeJsonReader& reader,
                                       const std::string& idText, const TqServeJsonValue& params,
                                       const TqServeMasterdataState& masterdata);
// "setting.load"; uses the id text only.
std::string gHandleServeSettingLoad(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                    const TqServeJsonValue& params);
// "setting.save".
std::string gHandleServeSettingSave(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                    const TqServeJsonValue& params);

}  // namespace zarncli
