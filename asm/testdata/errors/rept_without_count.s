        * = $1000
        .rept
        .next
