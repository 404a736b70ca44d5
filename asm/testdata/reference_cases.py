#!/usr/bin/env python3
# Prints the rows of kReferenceCases in asm/asm_dialect_test.cc: each source
# assembled by the reference, 64tass -T -C -i -q -b (Debian package 64tass),
# giving its raw bytes or the line of its first error.
import subprocess, sys, os, re
# (name, source, flags) -> row: expected raw hex from 64tass or the error line
cases = [
 ("modes", " *=$1000\n lda #1\n sta $d020\n ldx $12,y\nl jmp l\n bne l\n lda (2),y\n lda (2,x)\n jmp ($1234)\n asl\n asl a\n rol $1234,x\n"),
 ("white_space_in_operands", " *=$1000\n lda $0012\n lda $12 ,x\n lda # 1\n lda ($12) ,y\n lda ($12), y\n"),
 ("absolute_only_modes", " *=$1000\n lda $12,y\n jmp $12\n jmp ($12)\n"),
 ("forced_16_bit", " *=$1000\n lda !$12\n lda !$12,y\n ldx !$12,y\n lda !<$1234\n jmp !$12\n"),
 ("zero_page_shrinks", " *=$f0\n lda l\n lda l\nl nop\n"),
 ("zero_page_five", " *=$f0\n lda l\n lda l\n lda l\n lda l\n lda l\nl nop\n"),
 ("absolute_stays", " *=$f0\n lda l\n lda l\n lda l\n lda l\n lda l\n lda l\nl nop\n"),
 ("left_to_right", " *=$1000\n .byte 1+2*3, <$12ff+1, >$12ff+1, >$1234*2\n .word $ffff+2, 2-3, $8000*2, (0-1)/2, \"a\"-\"b\"\n"),
 ("or_eor_and_pc", " *=$1000\n .byte $f0&$3c.1, 5-10+20, 1.2&0, 6:3\n .word **2, 2**\n"),
 ("parentheses", " *=$1000\n lda #(1+2)*3\n .byte (1+2)*3\nv = (1+2)*3\n .byte v\n"),
 ("branches", " *=$1000\n bne *-126\n bne *+129\n"),
 ("branch_wraps", " *=$fff0\n bne $0010\n"),
 ("strings_as_values", " *=$1000\n .word \"ab\"\n .byte \"\",\";\",\"\\\"\n"),
 ("case_of_names", " *=$1000\nAb = 1\nab = 2\n .byte Ab,ab\n"),
 ("constant_used_early", " *=$1000\n .byte v\nv = 3\n"),
 ("colon_assignment", " *=$1000\nv: = 1\n .byte v\n"),
 ("var", " *=$1000\nv .var 1\n .byte v\nv .var v+1\n .byte v\n"),
 ("labels_on_blocks", " *=$1000\nl .rept 2\n nop\n .next\n .word l\n"),
 ("label_on_endif", " *=$1000\n .if 0\n .else\nl .endif\n .word l\n"),
 ("rept", " *=$1000\n .rept 3\n nop\n .next\n .rept 0\n brk\n .endrept\n"),
 ("for", " *=$1000\n .for i = 0 , 3-i , i = i + 1\n .byte i\n .next\n .byte i\n"),
 ("if_skips_text", " *=$1000\n .if 0\n .bogus\n lda (\n .else\n .byte 2\n .endif\n .ifpl $8000\n .byte 3\n .elsif 1\n .byte 4\n .endif\n"),
 ("ifeq_ifne_ifmi", " *=$1000\n .ifeq 0\n .byte 1\n .endif\n .ifne 0\n .byte 2\n .endif\n .ifmi $8000\n .byte 3\n .endif\n"),
 ("macro_text_parameters", " *=$1000\nm .macro\n lda #2*\\1\n .byte 1\\1\n .endm\n #m 1+2\n"),
 ("macro_pastes", " *=$1000\nm .macro\n \\3 #1\n .text \"\\1\"\n .text \"@1\"\n .endm\n #m 3,2,ldx\n"),
 ("macro_calls", " *=$1000\nm .macro\n nop\n .endm\n #m\n # m\n#m\nlab #m\n .word lab\n"),
 ("macro_reference_only_quoted", "m .macro\n .text \"\\2\"\n .byte \\1\n .endm\n *=$1000\n #m 3,4\n #m 5\n"),
 ("macro_reference_in_comment", "m .macro\n .byte 1 ; \\2\n .endm\n *=$1000\n #m 3,4\n #m 3\n"),
 ("macro_before_definition", " *=$1000\n #m 1\nm .macro\n .byte \\1\n .endm\n"),
 ("macro_index_argument", " *=$1000\nm .macro\n lda \\1,\\2\n .endm\n #m $12,x\n"),
 ("macro_local_labels", " *=$1000\nm .macro\nl nop\n jmp l\n .endm\nl nop\n #m\n #m\n jmp l\n"),
 ("lbl_goto_in_macro", " *=$1000\nm .macro\nn .var \\1\nl .lbl\n .byte n\nn .var n-1\n .if n\n .goto l\n .endif\n .endm\n #m 3\n #m 2\n"),
 ("origin_backwards", " *=$1004\n .byte 1\n *=$1000\n .byte 2\n"),
 ("reserve", " *=$1000\n .byte 1\n *=*+2\n .byte 2\n"),
 ("text_directives", " *=$1000\n .text \"ab\",$0041,\"c\"\n .null \"x\"\n .ptext \"ab\"\n .shift \"ab\"\n .fill 3,$0041\n .align 4,$ea\n .rta $1234\n .char $80\n .addr 1\n"),
 ("text_widths", " *=$1000\nl .text 1\n .text l, $041, %000000001, <$1234, $0001+0\n"),
 ("fill_and_align_reserve", " *=$1001\n .byte 1\n .align 4\n .fill 2\n .byte 2\n"),
 ("petscii_graphics", " *=$1000\n .text \"\u2500\u2660\u00a3\u03c0\u2191\u2190\u2592\U0001fb70\u212a\"\n", "-a"),
 ("petscii", " *=$1000\n .text \"aA@[]1 \"\n lda #\"a\"\n .byte \"Z\"\n .word \"ab\"\n", "-a"),
 ("undocumented_names", " *=$1000\n lds $1234,y\n ahx $12,y\n alr #1\n axs #1\n dcm $12\n ins $12\n isc $12\n las $1234,y\n tas $1234,y\n xaa #1\n lax #1\n jam\n lae $1234,y\n lxa #1\n"),
 ("lowest_opcode_wins", " *=$1000\n nop\n nop #1\n nop $12\n nop $12,x\n nop $1234,x\n anc #1\n sbc #1\n"),
 
 ("rept_count_forward_nested", "k2 = k1 - 35/15\n        .rept k2\n        .rept k2\n        .byte 1\n        .next\n        .next\nk1 = 38\n"),
 ("rept_count_forward", " *=$1000\nk = u+1\n .rept k\n nop\n .next\nl nop\n lda l\nu = 2\n"),
 ("forward_with_var", " *=$1000\nv .var 1\n lda fwd+v\nv .var 2\nfwd = $2000\n"),
 ("forward_zero_page_in_loop", " *=$1000\n .rept 2\n lda fwd\n .next\n jsr sub\nsub rts\nfwd = $12\n"),
 ("cr_line_ends", " *=$1000\r .byte 1\r\n .byte 2\r .byte 3\n"),
 ("tabs_and_comments", "\t*=$1000\n\t.byte\t1\t;x\n\tlda\t#2 ; c\n .text \"a;b\" ;c\n"),
 ("block_hides", " *=$1000\n .block\nl nop\n .bend\n .block\nl nop\n jmp l\n .bend\n"),
 ("block_sees_outer_later", " *=$1000\n .block\n jmp l\n .bend\nl nop\n"),
 ("block_inner_hides_outer", " *=$1000\ng nop\n .block\ng nop\n jmp g\n .bend\n jmp g\n"),
 ("block_label", " *=$1000\n nop\nb .block\n nop\n .endblock\n .word b\n"),
 ("block_constants", " *=$1000\n .block\nv = 3\n .byte v\n .bend\nv = 4\n .byte v\n"),
 ("block_nested", " *=$1000\n .block\nl nop\n .block\n jmp l\nl nop\n .bend\n jmp l\n .bend\n"),
 ("block_in_macro", " *=$1000\nm .macro\n .block\nl nop\n bne l\n .bend\n .endm\n #m\n #m\n"),
 ("block_in_rept", " *=$1000\n .rept 2\n .block\nl nop\n bne l\n .bend\n .next\n"),
 ("segment_labels_are_the_callers", " *=$1000\ns .segment\nl nop\n .endm\n #s\n jmp l\n"),
 ("indented_labels", " *=$1000\n lab nop\n jmp lab\n b .block\n l nop\n bne l\n .bend\n"),
 ("origin_label", " *= $1000\nbuf *= *+4\n .word buf\n"),
 ("macro_extra_arguments", " *=$1000\nm .macro\n .byte \\1\n .endm\n #m 1,2,3\n"),
 ("fill_count_wraps", "        *= $1100\n        .fill bb-aa+$ffff\naa       .byte 1,2,3\nbb       rts\n"),
 ("e_block_local", " *=$1000\n .block\nl nop\n .bend\n jmp l\n"),
 ("e_block_open", " *=$1000\n .block\n nop\n"),
 ("e_block_stray_end", " *=$1000\n nop\n .bend\n"),
 ("e_block_member", " *=$1000\nb .block\nl nop\n .bend\n jmp b.l\n"),
 ("e_indented_misspelt", " *=$1000\n lad #1\n"),
 # errors: the line of the first error
 ("e_general_syntax", "lab::\n"),
 ("e_digit_first", "1ab nop\n"),
 ("e_duplicate", "v = 1\nv = 1\n"),
 ("e_var_before", " .byte v\nv .var 3\n"),
 ("e_var_label", " .var 5\n"),
 ("e_force_no_mode", " *=$1000\n stx !$12,y\n"),
 ("e_force_branch", " *=$1000\n bne !*\n"),
 ("e_byte_index", " *=$1000\n lda <$12ff+1,x\n"),
 ("e_immediate_index", " *=$1000\n lda #$12,x\n"),
 ("e_not_zero_page", " *=$1000\n lda ($1234),y\n"),
 ("e_indirect_expression", " *=$1000\n lda (1+2)*3\n"),
 ("e_no_indirect", " *=$1000\n lda (1+2)\n"),
 ("e_branch_far", " *=$1000\n bne *+130\n"),
 ("e_branch_far_forward", " *=$1000\n bne there\n .fill 128\nthere rts\n"),
 ("e_three_chars", " *=$1000\n .word \"abc\"\n"),
 ("e_byte_string", " *=$1000\n .byte \"ab\"\n"),
 ("e_division", " *=$1000\n .byte 1/0\n"),
 ("e_byte_range", " *=$1000\n .byte 256\n"),
 ("e_word_literal", " *=$1000\n .word $10000\n"),
 ("e_no_items", " *=$1000\n .byte\n"),
 ("e_operator", " *=$1000\n .byte 1^2\n"),
 ("e_unary_inside", " *=$1000\n .byte 1+<2\n"),
 ("e_minus", " *=$1000\n .byte -1\n"),
 ("e_comparison", " *=$1000\n .if i=1\n .endif\n"),
 ("e_undefined", " *=$1000\n lda far\n"),
 ("e_label_twice", " *=$1000\nl nop\nl nop\n"),
 ("e_second_else", " *=$1000\n .if 1\n .else\n .else\n .endif\n"),
 ("e_open_if", " *=$1000\n .if 1\n nop\n"),
 ("e_stray_endif", " *=$1000\n .endif\n"),
 ("e_label_in_rept", " *=$1000\n .rept 2\nl nop\n .next\n"),
 ("e_macro_label", " *=$1000\n .macro\n .endm\n"),
 ("e_macro_twice", " *=$1000\nm .macro\n .endm\nm .macro\n .endm\n"),
 ("e_macro_argument_missing", " *=$1000\nm .macro\n .byte \\1,\\2\n .endm\n #m 1\n"),
 ("e_macro_argument_missing_at_quoted", "m .macro\n .text \"@2\"\n .byte \\1\n .endm\n *=$1000\n #m 3\n"),
 ("e_macro_argument_missing_at_comment", "m .macro\n .byte 1 ; @2\n .endm\n *=$1000\n #m 3\n"),
 ("e_macro_recursion", " *=$1000\nm .macro\n #m\n .endm\n #m\n"),
 ("e_unstable_v", " *=$1000\n lda v\ne nop\nv = $1102-e\n"),
 ("e_unstable_e", " *=$1000\n bne e\n .rept v\n nop\n .next\ne nop\nv = e-$1000\n"),
 ("e_defined_from_each_other", " * = $1000\na1 = a2\na2 = a1\n .byte a1\n"),
 ("e_defined_from_undefined", " * = $1000\n .byte a1\na1 = a2+1\n"),
 ("e_unstable_label", " *=$1000\nl lda v\ne nop\nv = $1102-e\n"),
 ("e_unstable_label_after_use", " *=$1000\n jmp e\nl lda v\ne nop\nv = $1105-e\n"),
 ("e_unstable_label_on_fill", " *=$1000\nl .fill v\ne nop\nv = $1102-e\n"),
 ("e_unstable_alone_label", " *=$1000\nl\n lda v\ne nop\nv = $1102-e\n"),
 ("e_end_in_if", " *=$1000\n .if 1\n .end\n .endif\n"),
 ("e_shift_empty", " *=$1000\n .shift \"\"\n"),
 ("e_null_zero", " *=$1000\n .null \"a\",0\n"),
 ("e_align_zero", " *=$1000\n .align 0\n"),
 ("e_char_range", " *=$1000\n .char 128\n"),
 ("e_petscii", " *=$1000\n .text \"\\\\\"\n", "-a"),
]
def run(src, flags):
    open('/tmp/g.s','w',newline='',encoding='utf-8').write(src)
    if os.path.exists('/tmp/g.bin'): os.remove('/tmp/g.bin')
    cmd=['64tass','-T','-C','-i','-q','-b']+(flags.split() if flags else [])+['-o','/tmp/g.bin','/tmp/g.s']
    p=subprocess.run(cmd,capture_output=True,timeout=10)
    if p.returncode==0:
        return open('/tmp/g.bin','rb').read().hex(), 0
    m=re.search(rb'g\.s:(\d+):', p.stderr)
    return None, int(m.group(1))
def cstr(s):
    out=''
    for ch in s:
        if ch=='\n': out+='\\n'
        elif ch=='\r': out+='\\r'
        elif ch=='\t': out+='\\t'
        elif ch=='"': out+='\\"'
        elif ch=='\\': out+='\\\\'
        else: out+=ch
    return '"'+out+'"'
for c in cases:
    name, src = c[0], c[1]; flags = c[2] if len(c)>2 else ''
    hexs, line = run(src, flags)
    pet = 'true' if '-a' in flags else 'false'
    if hexs is not None:
        print('    {%s, %s, %s, "%s", 0},' % (cstr(name), cstr(src), pet, hexs))
    else:
        print('    {%s, %s, %s, nullptr, %d},' % (cstr(name), cstr(src), pet, line))
