// A small XML-to-object converter for turntable scripts: elements become properties
// named by their tags, elements without child elements become their text, and a later
// element of one name replaces an earlier one. Attributes are dropped.

function decode(text) {
    return text.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, "\"")
               .replace(/&apos;/g, "'").replace(/&amp;/g, "&");
}

export function xml2json(xml) {
    const stack = [{ children: {}, text: "", hasChildren: false }];
    const pattern = /<(\/?)([A-Za-z_][\w.:-]*)[^>]*?(\/?)>|([^<]+)|<[!?][^>]*>/g;
    let match;
    while ((match = pattern.exec(String(xml))) !== null) {
        const top = stack[stack.length - 1];
        if (match[4] !== undefined) {
            top.text += decode(match[4]);
        } else if (match[2] === undefined) {
            continue;
        } else if (match[1] === "/") {
            if (stack.length < 2)
                break;
            const done = stack.pop();
            const parent = stack[stack.length - 1];
            parent.children[match[2]] = done.hasChildren ? done.children : done.text;
            parent.hasChildren = true;
        } else if (match[3] === "/") {
            top.children[match[2]] = "";
            top.hasChildren = true;
        } else {
            stack.push({ children: {}, text: "", hasChildren: false });
        }
    }
    const root = stack[0].children;
    const names = Object.keys(root);
    return names.length === 1 ? root[names[0]] : root;
}
