        * = $1000
        nop
        .include "missing.inc"
