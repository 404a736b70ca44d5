        * = $1000
        .binary "missing.bin"
