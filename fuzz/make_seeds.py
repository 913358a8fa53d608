#!/usr/bin/python3
"""Writes the fuzzers' seed corpus: overlay documents in binary and XML, exported PNGs with their
description, and a few numbers for the structured target. Run once; the output is committed."""
import io, os, plistlib, struct, sys
from PIL import Image, ImageDraw, PngImagePlugin

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')

def col(r, g, b, a):
    return {'red': r, 'green': g, 'blue': b, 'alpha': a}

def line(w, h, uid, **extra):
    d = {'id': uid, 'width': w, 'height': h, 'color': col(1, 0, 0, 1),
         'fillColor': col(0, 0, 0, 0), 'weight': 10, 'rowType': {'none': {}},
         'columnType': {'none': {}}, 'clearParent': True}
    d.update(extra)
    return d

documents = {
    'default': {'size': {'width': 3000, 'height': 2000, 'margin': 0},
                'backgroundColor': col(0, 0, 0, 0),
                'ratios': [line(1, 1, 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F')]},
    'nested': {'size': {'width': 600, 'height': 400, 'margin': 20},
               'backgroundColor': col(0, 0, 0, 0.5),
               'ratios': [line(16, 9, '00000000-0000-0000-0000-000000000001',
                               rowType={'pixels': {'_0': 50}},
                               columnType={'divisor': {'_0': 3}},
                               children=[line(4, 3, '00000000-0000-0000-0000-000000000002',
                                              clearParent=False, weight=2.5,
                                              columnType={'divisor': {'_0': 3}}, children=[])]),
                          line(9, 16, '00000000-0000-0000-0000-000000000003')]},
    'empty': {'size': {'width': 100, 'height': 100, 'margin': 0}, 'ratios': []},
}

def write(folder, name, data):
    os.makedirs(os.path.join(out, folder), exist_ok=True)
    with open(os.path.join(out, folder, name), 'wb') as f:
        f.write(data)

for name, doc in documents.items():
    for fmt, tag in ((plistlib.FMT_BINARY, 'bin'), (plistlib.FMT_XML, 'xml')):
        data = plistlib.dumps(doc, fmt=fmt)
        for target in ('PropertyList', 'Document', 'Paint', 'Thumbnail'):
            write(target, f'{name}.{tag}', data)

# PNG target: two-byte attribute length, the attribute (binary property list), the PNG.
for name in ('nested', 'empty'):
    doc = documents[name]
    w, h = doc['size']['width'] // 10, doc['size']['height'] // 10
    image = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(image).rectangle([2, 2, w - 3, h - 3], outline=(255, 0, 0, 255))
    png = io.BytesIO()
    image.save(png, 'PNG')
    attribute = plistlib.dumps(doc, fmt=plistlib.FMT_BINARY)
    write('PNG', f'{name}.attr', struct.pack('<H', len(attribute)) + attribute + png.getvalue())
    write('PNG', f'{name}.noattr', b'\0\0' + png.getvalue())
    # The description in the picture's compressed text chunk, as exports carry it.
    info = PngImagePlugin.PngInfo()
    info.add_itxt('vistrel.aspect-ratio', plistlib.dumps(doc, fmt=plistlib.FMT_XML).decode(),
                  zip=True)
    text = io.BytesIO()
    image.save(text, 'PNG', pnginfo=info)
    write('PNG', f'{name}.text', b'\0\0' + text.getvalue())

# Structured target: a few byte strings that pick sizes, weights and grids.
write('OverlayNumbers', 'plain', bytes([8, 9, 0, 0, 0, 0, 0, 1, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0]))
write('OverlayNumbers', 'hostile', bytes([15, 15, 19, 21, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 14, 1, 1, 2, 5]))
