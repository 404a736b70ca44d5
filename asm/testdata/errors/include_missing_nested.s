        * = $1000
        .include "includes_missing.inc"
