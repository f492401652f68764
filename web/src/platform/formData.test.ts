import { describe, expect, test } from 'vitest';
import { encodeFormData, formBoundary } from './formData';

const B = '----b';
const latin1 = (bytes: Uint8Array) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');
const utf8 = (text: string) => latin1(new TextEncoder().encode(text));

describe('the multipart encoding of a form', () => {
  test('text fields, a typed file and an untyped blob, byte for byte', async () => {
    const form = new FormData();
    form.append('key', 'uploads/案件/a.pdf');
    form.append('file', new File([Uint8Array.from([0, 13, 10, 255])], '起诉状.pdf', { type: 'application/pdf' }));
    form.append('raw', new Blob([Uint8Array.from([1, 2])]));
    const { contentType, body } = await encodeFormData(form, B);
    expect(contentType).toBe(`multipart/form-data; boundary=${B}`);
    expect(latin1(body)).toBe(
      `--${B}\r\nContent-Disposition: form-data; name="key"\r\n\r\n${utf8('uploads/案件/a.pdf')}\r\n` +
        `--${B}\r\nContent-Disposition: form-data; name="file"; filename="${utf8('起诉状.pdf')}"\r\nContent-Type: application/pdf\r\n\r\n` +
        `\x00\r\n\xff\r\n` +
        `--${B}\r\nContent-Disposition: form-data; name="raw"; filename="blob"\r\nContent-Type: application/octet-stream\r\n\r\n` +
        `\x01\x02\r\n` +
        `--${B}--\r\n`,
    );
  });

  test.each([
    { what: 'line breaks in a value become CRLF', name: 'n', value: 'a\nb\rc\r\nd', head: 'name="n"', data: 'a\r\nb\r\nc\r\nd' },
    { what: 'a quote in a name is escaped', name: 'a"b', value: 'v', head: 'name="a%22b"', data: 'v' },
    { what: 'a line break in a name is normalised, then escaped', name: 'a\nb', value: 'v', head: 'name="a%0D%0Ab"', data: 'v' },
  ])('$what', async ({ name, value, head, data }) => {
    const form = new FormData();
    form.append(name, value);
    const { body } = await encodeFormData(form, B);
    expect(latin1(body)).toBe(`--${B}\r\nContent-Disposition: form-data; ${head}\r\n\r\n${data}\r\n--${B}--\r\n`);
  });

  test('a file name with a quote or a line break stays inside its quotes', async () => {
    const form = new FormData();
    form.append('file', new File(['x'], 'a"b\nc.pdf'));
    const { body } = await encodeFormData(form, B);
    expect(latin1(body)).toContain('filename="a%22b%0Ac.pdf"');
  });

  test('an empty form is the closing boundary alone', async () => {
    const { body } = await encodeFormData(new FormData(), B);
    expect(latin1(body)).toBe(`--${B}--\r\n`);
  });

  test('boundaries are fresh for each form and safe in a header', () => {
    const a = formBoundary();
    expect(a).toMatch(/^----VemoFormBoundary[A-Za-z0-9]{16}$/);
    expect(formBoundary()).not.toBe(a);
  });
});
