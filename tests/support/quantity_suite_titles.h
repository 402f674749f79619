/*
 * Holds the ordered title lists of four suites as shared constants, so that one edit here reaches
 * each user of a list. Position is part of the data, and titles have to be compared whole, since
 * two in the last list differ only after the colon. Long titles are written as adjacent literals
 * that the compiler joins, so a comma lost between two entries silently merges them into one.
 */
#pragma once
// The titles of the quantity checkpoint suite and of the yield checkpoint suite, each in its
// order, as their adapters and the whole run expect them.
#include <string>
#include <vector>

namespace zarntest {

// The letters (a) to (c) follow the list order. The K3-1 prefix does not identify the suite,
// because the quantity account titles below carry it as well.
inline const std::vector<std::wstring> kQuantityCheckpointSuiteTitles = {
    L"K3-1 checkpoint (a) quantities, reachability and strict input",
    L"K3-1 checkpoint (b) generation's whole-shot bound",
    L"K3-1 checkpoint (c) whole-plan owner calculation and day forms",
};

// These titles have no letters, so only their position here records the order.
inline const std::vector<std::wstring> kYieldCheckpointSuiteTitles = {
    L"K3-2a checkpoint conversion table and every-tenth sweep",
    L"K3-2a checkpoint stated integers and storage range",
    L"K3-2a checkpoint strict root yield reading and isolation",
};

// Kept apart from the checkpoint list above although both use the K3-2a prefix; a new title has to
// go into the list of the suite that runs it.
inline const std::vector<std::wstring> kYieldAccountSuiteTitles = {
    L"K3-2a manual assignments read each fixture's complete prospective account",
    L"K3-2a the per-job whole-cycle yield notice is retired",
};

// The sections of the quantity account suite, in their order.
inline const std::vector<std::wstring> kQuantityAccountSuiteTitles = {
    L"K3-1 (e) quantity validation and load/demand notices",
    L"K3-1 legacy endpoint twins retain whole plans and scores",
    L"K3-1 manual assignment maximum and closed-job serve targets",
    L"K3-1 serve lifecycle reproduces all recorded frames",
    L"K3-1 an edit clears populated solve exceptions without changing the account",
    L"K3-1 D3 a version's competing copy comes off while the dispatch supplies the whole day",
    L"K3-1 D3 an edit cannot remove a copy held on a dispatched machine-day of the same date",
    L"K3-1 D3 Generate keeps every load and piece of the dispatched day",
    L"K3-1 D3 opening a version drops an unissued removal on a protected position and takes off its competing load",
    L"K3-1 D3 Generate keeps an empty dispatched machine-day without adding a mold removal",
    L"K3-1 D3 Take back at 749 keeps the recorded removal and all five loads",
    L"K3-1 D3 Generate after Take back at 10:20 keeps the started load and layout, fills free cycles and counts each "
    L"order once",
    L"K3-1 D3 Generate during the ring's unmounting keeps the removal, its idle next cycle and later free work",
    L"K3-1 D3 Generate cannot add a before-shift removal on an arm whose first cycle remains protected",
    L"K3-1 D3 Generate cannot give a free earlier cycle the copy of a later issued load",
    L"K3-1 D3 a dispatch without a position refuses a closed day and a day without an available arm",
    L"K3-1 D3 Apply cannot remove a dispatched machine-day and Generate still answers after the refusal",
    L"K3-1 D3 Generate uses the empty dispatched day's mold removal: k3_startby_allowed_machine_slower",
    L"K3-1 D3 Generate uses the empty dispatched day's mold removal: k1c2_transfer_carried_owner",
    L"K3-1 D3 a hand edit refuses the protected position naming its dispatch",
    L"K3-1 E2a and E2c: a dispatch through the resident's frames keeps the plan and its computed reasons; Generate "
    L"keeps the issued days with their mold removals and plans the later ones; both reopen",
};

}  // namespace zarntest
