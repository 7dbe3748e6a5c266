#pragma once
// Paradox 7 table files (.DB/.PX/.MB) read and written.
