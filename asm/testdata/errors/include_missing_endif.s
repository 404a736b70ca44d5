        * = $1000
        .include "open_if.inc"
        nop
