        * = $1000
        nop
        .next
