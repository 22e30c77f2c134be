// Expands an HTML template the way the export does (compile the page text into write calls
// around the output blocks, then run the output script with the document, formvalue, output,
// outputfile and outputbase globals) and prints what the script produced as JSON:
// { page, zip, zipName, files: [{ source, destination, data }] }.
// Usage: node expand_template.js <template.bct> <page folder> <globals.json>
// globals.json holds { formvalue, output, outputfile, outputbase }.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [templateFile, pageFolder, globalsFile] = process.argv.slice(2);
const globals = JSON.parse(fs.readFileSync(globalsFile, 'utf8'));

function literal(text) {
	return '"' + text.replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/'/g, "\\'") + '"';
}

function compile(text) {
	const lines = text.replace(/\n\r/g, '\n').replace(/\r\n/g, '\n').replace(/\r/g, '\n').split('\n');
	const output = [];
	const form = [];
	let inside = false;
	let kind = '';
	for (const line of lines) {
		let p = 0;
		for (;;) {
			if (inside) {
				const e = line.indexOf('?>', p);
				const piece = line.substring(p, e < 0 ? line.length : e);
				if (piece !== '') {
					if (kind === 'f') form.push(piece);
					else if (kind === 's') output.push(piece);
				}
				if (e < 0) break;
				inside = false;
				p = e + 2;
			} else {
				const s = line.indexOf('<?bc', p);
				if (s < 0) {
					if (p < line.length) output.push('document.writeln(' + literal(line.substring(p)) + ');');
					break;
				}
				kind = line.charAt(s + 4);
				if (s > p) output.push('document.write(' + literal(line.substring(p, s)) + ');');
				inside = true;
				p = s + 5;
			}
		}
	}
	return { output: output.join('\n'), form: form.join('\n') };
}

function encode(s, onlyUC) {
	let r = '';
	for (const ch of String(s)) {
		for (let i = 0; i < ch.length; i++) {
			const c = ch.charCodeAt(i);
			const one = ch.charAt(i);
			if (c > 127) r += '&#' + c + ';';
			else if (onlyUC) r += one;
			else r += { '"': '&quot;', '&': '&amp;', "'": '&apos;', '<': '&lt;', '>': '&gt;' }[one] || one;
		}
	}
	return r;
}

const result = { page: '', zip: false, zipName: '', files: [] };
function putFile(entry) {
	const i = result.files.findIndex((f) => f.destination === entry.destination);
	if (i >= 0) result.files[i] = entry;
	else result.files.push(entry);
}
const documentObject = {
	write: (v) => { result.page += String(v); },
	writeln: (v) => { result.page += String(v) + '\n'; },
	writeEncoded: (v, onlyUC) => { result.page += encode(v, onlyUC); },
	writelnEncoded: (v, onlyUC) => { result.page += encode(v, onlyUC) + '\n'; },
	encode: encode,
	addfile: (src, dst) => { putFile({ source: String(src), destination: dst ? String(dst) : path.basename(String(src)), data: null }); },
	createfile: (dst, content) => { putFile({ source: '', destination: String(dst), data: String(content) }); },
	createutf8file: (dst, content) => { putFile({ source: '', destination: String(dst), data: String(content) }); },
	removefile: (fn) => { result.files = result.files.filter((f) => f.destination !== fn); },
	zipoutput: (name) => { result.zip = true; result.zipName = String(name); },
	expandOutputFilename: (fn) => path.resolve(pageFolder, String(fn)).split(path.sep).join('/'),
	relativeOutputFilename: (fn) => path.relative(pageFolder, path.resolve(pageFolder, String(fn))).split(path.sep).join('/'),
};

const scripts = compile(fs.readFileSync(templateFile, 'utf8'));
const context = vm.createContext({
	document: documentObject,
	formvalue: globals.formvalue,
	output: globals.output,
	config: null,
	outputfile: globals.outputfile,
	outputbase: globals.outputbase,
	outputvrskinfile: false,
	console: console,
});
vm.runInContext(scripts.output, context);
// The form script runs against a form that records every call.
result.form = [];
const formObject = new Proxy({}, { get: (target, name) => (...args) => { result.form.push([name].concat(args)); } });
vm.runInContext(scripts.form, vm.createContext({ form: formObject, output: globals.output, config: null, console: console }));
process.stdout.write(JSON.stringify(result) + '\n');
