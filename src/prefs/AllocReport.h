#pragma once

// The end-of-run leak check: true (and a consistency-hook report) when a counted object or a
// relocatable block is still alive.
bool AllocReport(unsigned char flag);
