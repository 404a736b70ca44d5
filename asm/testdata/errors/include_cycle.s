        * = $1000
        .include "cycle_a.inc"
