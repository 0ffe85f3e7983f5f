#pragma once

namespace platform {

// Standard input, output and error pass bytes as they are: on Windows they
// are switched out of text mode (which would write "\r\n" for "\n" and end
// input at a 0x1A byte), so that a program's output and what it reads from
// a pipe are the same bytes as on POSIX. Called at the start of main.
void UseBinaryStandardStreams();

}  // namespace platform
