// The toolkit.
#pragma once
