        * = $1000
        .include "bad.inc"
