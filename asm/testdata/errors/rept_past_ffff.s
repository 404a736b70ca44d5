        * = $fff0
        .rept 3-*
        nop
        .next
