        * = $1000
        .rept 2
l       nop
        .next
