#pragma once

#include "hostapp/app/lookup_request.h"

namespace qor::hostapp
{

// The columns and rows of a recordset text (the XML persistence format the host core
// replies with): columns from the schema's attribute types in order, a Null value as empty
// text. Raises qor::Exception for text that is not such a recordset.
LookupTable tableFromRecordset(const QString &text);

} // namespace qor::hostapp
