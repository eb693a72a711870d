// Pieces of the country block reader shared between its source files.
#pragma once

class CParser;

// The base victory points: up to seven numbers separated by blanks or
// commas, then the closing brace (taken). An eighth number or any other token
// is reported and ends the read, leaving the rest of the block unread.
int ReadBaseVp(CParser& parser, float (&values)[7]);
