#pragma once
struct StoreContext;

// Reads the last row of regid into ctx.settings: numbers in their stated types, the six texts
// deciphered with the settings alphabet. Opens and closes the score store. Throws StoreError when
// score.dat cannot be opened or regid has no row.
void LoadSettingsRecord(StoreContext& ctx);
