#pragma once

// Asks before zone paging is disabled, wherever it is chosen (the form and the System Setup
// page), with the question icon. True when the user answers Yes.
bool ConfirmZonePagingDisabled();
