#pragma once
// RTF <-> QTextDocument conversion.
