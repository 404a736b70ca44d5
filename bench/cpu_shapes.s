; Five shapes of 6510 code for measuring cores (ca65 syntax), about 80
; million cycles each, chosen by WORKLOAD:
;   1  a tight register loop: INX / BNE, DEY / BNE, DEC zp / BNE
;   2  the mixed loop of cpu_loop.s
;   3  4 KiB copies through (zp),y, back and forth
;   4  arithmetic: 16-bit multiply, 32-bit checksum, decimal-mode counter
;   5  a 16-bit xorshift generator filling a 4 KiB table
; Each leaves its result in memory, from RESULT_START to RESULT_END (given
; as RESULT_<workload>_START / _END below, the same for every build).
;
; Built with SIM65 defined, the program ends by writing its result to
; standard output (write(1, ...)) and returning 0 from _main, for sim65,
; whose start-up calls _main; otherwise it ends in a JMP to itself, the trap
; a core stops on.

        .export _main
.ifdef SIM65
        .import _write, pushax
.endif

.ifndef WORKLOAD
        .error "WORKLOAD (1 to 5) is not defined"
.endif

.macro finish start, length
.ifdef SIM65
        lda #1                  ; write(1, start, length)
        ldx #0
        jsr pushax
        lda #<start
        ldx #>start
        jsr pushax
        lda #<length
        ldx #>length
        jsr _write
        lda #0
        tax
        rts
.else
:       jmp :-
.endif
.endmacro

; Counts `count` (16 bits) down, and goes to `label` while it is not 0.
.macro again label
        lda count
        bne :+
        dec count+1
:       dec count
        lda count
        ora count+1
        bne label
.endmacro

.if WORKLOAD <> 2                ; cpu_loop.s names its own
result  = $3000                 ; the result of workloads 1 and 4
count   = $80                   ; loop counts, 16 bits
lo      = $82                   ; workload 4: a pair of 16-bit factors
hi      = $84
product = $86                   ; 32 bits
sum     = $8a                   ; 32 bits
bcd     = $8e                   ; 4 packed decimal digits pairs
src     = $92                   ; workload 3: pointers
dst     = $94
seed    = $96                   ; workload 5: the generator's state
ptr     = $98
.endif

        .code

.if WORKLOAD = 1
; 243 passes of 256 x 256 rounds of INX / BNE: about 80.6 million cycles.
_main:  lda #243
        sta count
        lda #0
        sta result
        sta result+1
pass:   ldy #0
rounds: ldx #0
spin:   inx
        bne spin
        inc result              ; rounds done, 16 bits
        bne :+
        inc result+1
:       dey
        bne rounds
        dec count
        bne pass
        stx result+2
        sty result+3
        finish result, 4

.elseif WORKLOAD = 2
SHAPES  = 1
        .include "cpu_loop.s"

.elseif WORKLOAD = 3
; 670 passes, each copying $4000-$4FFF to $5000-$5FFF and back, then
; adding 1 to the byte of the first copy that the pass count selects.
a_area  = $4000
b_area  = $5000
_main:  ldy #0                  ; the first copy: each byte its offset's low
        lda #>a_area            ; byte plus its page
        sta src+1
        lda #0
        sta src
        ldx #16
fill:   tya
        clc
        adc src+1
        sta (src),y
        iny
        bne fill
        inc src+1
        dex
        bne fill
        lda #<670
        sta count
        lda #>670
        sta count+1
copies: lda #>a_area
        ldx #>b_area
        jsr copy4k
        lda #>b_area
        ldx #>a_area
        jsr copy4k
        ldx count
        inc a_area,x
        again copies
        finish a_area, $2000

; Copies 16 pages from page A to page X.
copy4k: sta src+1
        stx dst+1
        ldy #0
        sty src
        sty dst
        ldx #16
page:   lda (src),y
        sta (dst),y
        iny
        lda (src),y
        sta (dst),y
        iny
        bne page
        inc src+1
        inc dst+1
        dex
        bne page
        rts

.elseif WORKLOAD = 4
; 43,400 rounds: the products of the round number and $9E37 and $5BD1 (16 by
; 16 bits, shift and add) added into a 32-bit sum, and a decimal-mode
; counter of four digit pairs counting the rounds.
_main:  ldx #11
        lda #0
clear:  sta product,x
        dex
        bpl clear
        sta lo
        sta lo+1
        lda #<43400
        sta count
        lda #>43400
        sta count+1
round:  inc lo                  ; lo: the round number
        bne :+
        inc lo+1
:       lda #$37
        ldx #$9e
        jsr mulsum
        lda #$d1
        ldx #$5b
        jsr mulsum
        sed                     ; bcd += 1
        sec
        ldx #0
        ldy #4
bcdinc: lda bcd,x
        adc #0
        sta bcd,x
        inx
        dey
        bne bcdinc
        cld
        again round
        ldx #11
keep:   lda product,x
        sta result,x
        dex
        bpl keep
        finish result, 12

; sum += lo * (X * 256 + A).
mulsum: sta hi
        stx hi+1
        jsr multiply
        clc
        lda sum
        adc product
        sta sum
        lda sum+1
        adc product+1
        sta sum+1
        lda sum+2
        adc product+2
        sta sum+2
        lda sum+3
        adc product+3
        sta sum+3
        rts

; product (32 bits) = lo * hi, 16 bits each; hi is shifted out on the way.
multiply:
        lda #0
        sta product+2
        sta product+3
        ldx #16
mulbit: lsr hi+1
        ror hi
        bcc noadd
        clc
        lda product+2
        adc lo
        sta product+2
        lda product+3
        adc lo+1
        sta product+3
noadd:  ror product+3
        ror product+2
        ror product+1
        ror product
        dex
        bne mulbit
        rts

.elseif WORKLOAD = 5
; 550 tables of 2,048 words from a 16-bit xorshift generator (x ^= x << 7,
; x ^= x >> 9, x ^= x << 8) from $4000 on, each word's low byte XORed
; with the tables still to come; the state follows at $5000.
table5  = $4000
_main:  lda #1
        sta seed
        lda #0
        sta seed+1
        lda #<550
        sta count
        lda #>550
        sta count+1
tables: lda #<table5
        sta ptr
        lda #>table5
        sta ptr+1
        ldx #16                 ; 16 pages of 128 words
pages:  ldy #0
words:  lda seed+1              ; x ^= x << 7
        lsr a
        lda seed
        ror a
        eor seed+1
        sta seed+1
        lda #0
        ror a
        eor seed
        sta seed
        lda seed+1              ; x ^= x >> 9
        lsr a
        eor seed
        sta seed
        eor seed+1              ; x ^= x << 8
        sta seed+1
        lda seed
        eor count
        sta (ptr),y
        iny
        lda seed+1
        sta (ptr),y
        iny
        bne words
        inc ptr+1
        dex
        bne pages
        again tables
        lda seed
        sta table5+$1000
        lda seed+1
        sta table5+$1001
        finish table5, $1002

.else
        .error "WORKLOAD is 1 to 5"
.endif
