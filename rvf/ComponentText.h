#pragma once
// A debugging view of component streams: the object tree as text, one property per line, e.g.
//
//     object Edit1: TEdit
//       Left = 10
//       Text = 'caf'#233
//       Font.Style = [fsBold]
//       Lines.Strings = (
//         'one'
//         'two')
//     end
//
// Strings show printable ASCII quoted and other characters as #code (UTF-16 code units); binary data as
// {hex}; collections as < item ... end >. Damaged data raises EReadError, as the reader does.
#include <string>

#include "platform/Filer.h"
#include "platform/Streams.h"

namespace kvd {

// The component stream (signature, root object, children) at the stream's position.
std::string ComponentStreamToText(TStream& Stream);
// One value at the reader's position, lines after the first indented by Indent spaces.
std::string ValueToText(TReader& Reader, int Indent = 0);

}  // namespace kvd
