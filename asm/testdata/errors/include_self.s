        * = $1000
        .include "include_self.s"
