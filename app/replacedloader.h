#pragma once
// The start-up's box when another system has replaced the loader: what
// happened, what a save will do, and whether the next save should write
// the loader back. In log mode (SX) the text goes to the log and the
// question counts as Yes, as every question there does.

// True for Yes.
bool OfferLoaderReinstall();
