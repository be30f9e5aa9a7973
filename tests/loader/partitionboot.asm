; A partition boot sector for the boot tests: says on the first serial port
; that the loader reached it, with the partition entry it was handed in
; ds:si, and halts.
;
; Assemble: nasm -f bin -o PBOOT.BIN partitionboot.asm

        cpu 386
        bits 16
        org 0x7C00

COM1    equ 0x3F8

start:
        cli
        xor ax, ax
        mov ss, ax
        mov sp, 0x7C00
        mov es, ax
        sti
        cld
        mov bl, [si + 4]        ; the entry's type byte, read before ds changes
        mov ds, ax
        mov si, message
        call puts
        mov al, bl              ; the type as two hex digits
        shr al, 4
        call hexdigit
        mov al, bl
        and al, 0x0F
        call hexdigit
        mov al, 13
        call putc
        mov al, 10
        call putc
halt:
        cli
        hlt
        jmp halt

hexdigit:
        add al, '0'
        cmp al, '9'
        jbe putc
        add al, 'A' - '9' - 1
putc:
        push ax
        mov dx, COM1 + 5
        mov cx, 0xFFFF
.wait:
        in al, dx
        test al, 0x20
        loopz .wait
        pop ax
        mov dx, COM1
        out dx, al
        ret

puts:
        lodsb
        test al, al
        jz .done
        call putc
        jmp puts
.done:
        ret

message: db 'TQ-PBR type ', 0

        times 510 - ($ - $$) db 0
        dw 0xAA55
