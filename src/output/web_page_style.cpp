// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/web_page_style.h"

namespace zorvel {

const QString& WebPageStyle() {
    static const QString style = QStringLiteral(
        ":root{color-scheme:light dark;--bg:#fdfdfc;--fg:#1d2023;--muted:#5d6670;"
        "--line:#dde1e5;--head:#eef1f4;--stripe:#f6f7f9;--accent:#2f6fb3;--bar:#4a8fd6;"
        "--track:#e3e8ee;--ws:9rem;--wn:6.5rem;--wt:9.5rem;--wa:4rem}\n"
        "@media (prefers-color-scheme:dark){:root{--bg:#15181c;--fg:#e4e7ea;--muted:#9aa4ae;"
        "--line:#2e343b;--head:#21262c;--stripe:#1a1e23;--accent:#7fb2ec;--bar:#4f8fd0;"
        "--track:#2a3038}}\n"
        "*{box-sizing:border-box}\n"
        "body{margin:0 auto;padding:1rem 1.5rem 2rem;max-width:80rem;background:var(--bg);"
        "color:var(--fg);font:15px/1.45 system-ui,-apple-system,\"Segoe UI\",Roboto,"
        "\"Noto Sans\",sans-serif}\n"
        "h1{font-size:1.3rem;margin:.2rem 0 1rem;font-weight:600}\n"
        "h2{font-size:1rem;margin:1.6rem 0 .4rem;font-weight:600;overflow-wrap:anywhere}\n"
        "h2 .label{color:var(--muted);font-weight:400}\n"
        "table{border-collapse:separate;border-spacing:0;width:100%}\n"
        "th,td{padding:.3rem .6rem;text-align:left;vertical-align:top}\n"
        "th{position:sticky;top:0;z-index:1;background:var(--head);font-weight:600;"
        "border-bottom:1px solid var(--line);white-space:nowrap}\n"
        "td{border-bottom:1px solid var(--line);overflow-wrap:anywhere}\n"
        "tbody tr:nth-child(even) td{background:var(--stripe)}\n"
        "tfoot td{color:var(--muted);border-bottom:0;padding-top:.5rem}\n"
        ".n,.p{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}\n"
        ".t,.a{white-space:nowrap;font-variant-numeric:tabular-nums}\n"
        "td.n,td.t,td.a,.tree .r>span.n,.tree .r>span.t{overflow-wrap:normal}\n"
        ".h{font-family:ui-monospace,\"DejaVu Sans Mono\",\"Liberation Mono\",monospace;"
        "font-size:.78em}\n"
        "table.list{table-layout:fixed}\n"
        ".list th.s{width:var(--ws)}.list th.n{width:var(--wn)}.list th.t{width:var(--wt)}"
        ".list th.a{width:var(--wa)}\n"
        "tr.d td:first-child,.tree summary>span:first-child{font-weight:600}\n"
        ".tree{border-top:1px solid var(--line)}\n"
        ".tree .r{display:grid;grid-template-columns:var(--cols);border-bottom:1px solid "
        "var(--line)}\n"
        ".tree .r>span{padding:.25rem .6rem;overflow-wrap:anywhere;min-width:0}\n"
        ".tree .r>span:first-child{padding-left:calc(.6rem + var(--d,0) * 1.4rem)}\n"
        ".tree .h{position:sticky;top:0;z-index:1;background:var(--head);font-weight:600}\n"
        ".tree summary{cursor:pointer;list-style:none}\n"
        ".tree summary::-webkit-details-marker{display:none}\n"
        ".tree summary>span:first-child::before{content:\"\\25B8\";display:inline-block;"
        "width:1.1rem;color:var(--muted)}\n"
        ".tree details[open]>summary>span:first-child::before{content:\"\\25BE\"}\n"
        ".tree .f>span:first-child{padding-left:calc(1.7rem + var(--d,0) * 1.4rem)}\n"
        ".share{min-width:10rem;white-space:nowrap}\n"
        ".p{display:inline-block;min-width:3.8rem}\n"
        ".bar{display:inline-block;vertical-align:middle;width:6rem;height:.6rem;"
        "border-radius:.3rem;background:var(--track);overflow:hidden;margin-right:.4rem}\n"
        ".bar>span{display:block;height:100%;background:var(--bar)}\n"
        ".dirs td:first-child{padding-left:calc(.6rem + var(--d,0) * 1.4rem)}\n"
        ".paths{list-style:none;margin:0;padding:0;font-family:ui-monospace,\"DejaVu Sans "
        "Mono\",monospace;font-size:.9rem}\n"
        ".paths li{padding:.15rem 0;border-bottom:1px solid var(--line);overflow-wrap:anywhere}\n"
        ".totals{margin:1.4rem 0 .2rem;font-weight:600}\n"
        ".free{margin:.2rem 0;color:var(--muted)}\n"
        // A table drawn from data scrolls in its own window of rows of
        // one height, so that a row's place follows from its number.
        ".win{max-height:75vh;overflow:auto;border-bottom:1px solid var(--line)}\n"
        ".win td{height:2.1rem;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}\n"
        ".win tr.gap td{padding:0;border:0;background:none}\n"
        // Stripes follow the row's number, not its place among the drawn.
        ".win tbody tr:nth-child(even) td{background:none}.win tbody tr.e "
        "td{background:var(--stripe)}\n"
        ".win tfoot td{height:auto}\n"
        ".find{font:inherit;margin:.2rem 0 .5rem;padding:.3rem .5rem;width:min(100%,28rem);"
        "color:inherit;background:var(--bg);border:1px solid var(--muted);border-radius:.25rem}\n"
        ".needs{font-weight:600}.paper{display:none}\n"
        // The tree grid drawn in a window: a folder that opens has a mark
        // that turns, every row indents by its level.
        ".grid td:first-child{padding-left:calc(1.7rem + var(--d,0) * 1.4rem)}\n"
        ".grid tr[aria-expanded] td:first-child{padding-left:calc(.6rem + var(--d,0) * 1.4rem)}\n"
        ".grid tr[aria-expanded] td:first-child::before{content:\"\\25B8\";display:inline-block;"
        "width:1.1rem;color:var(--muted)}\n"
        ".grid tr[aria-expanded=true] td:first-child::before{content:\"\\25BE\"}\n"
        ".grid tr[aria-expanded]{cursor:pointer}\n"
        ".grid tr:focus{outline:2px solid var(--bar);outline-offset:-2px}\n"
        ".tools input,.tools select{font:inherit;color:inherit;background:var(--bg);"
        "border:1px solid var(--muted);border-radius:.25rem;padding:.2rem .4rem}\n"
        ".tools .find{margin:0;width:min(100%,22rem)}\n"
        // On a narrow screen the tools wrap; their lines keep apart.
        ".tools>button,.tools>input,.tools>select{margin:.15rem 0}\n"
        // The hits of a search of all folders, each a button that goes to
        // its row.
        ".win.hits{max-height:40vh;margin:0 0 1rem;border:1px solid var(--line)}"
        ".hits ul{list-style:none;margin:0;padding:0;min-width:max-content}"
        ".hits li{border-bottom:1px solid var(--line)}.hits li.e{background:var(--stripe)}"
        ".hits li.gap{border:0}.hits button{font:inherit;color:inherit;background:none;border:0;"
        "padding:.25rem .6rem;width:100%;text-align:left;cursor:pointer;white-space:nowrap}\n"
        ".list tr:focus{outline:2px solid var(--bar);outline-offset:-2px}\n"
        // A drawn path list keeps each path on one line of one height and
        // scrolls sideways inside its window for a long one.
        ".win .paths{min-width:max-content}.win .paths li{white-space:nowrap;overflow-wrap:normal}"
        ".win .paths li.e{background:var(--stripe)}.win .paths li.gap{padding:0;border:0}\n"
        ".sr{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);"
        "white-space:nowrap}\n"
        ".tools{margin:.2rem 0 .5rem}.tools button{font:inherit;color:inherit;"
        "background:var(--head);border:1px solid var(--muted);border-radius:.25rem;"
        "padding:.2rem .7rem;cursor:pointer}\n"
        "table.sorting th button{font:inherit;color:inherit;background:none;border:0;"
        "padding:0;margin:0;text-align:inherit;cursor:pointer}\n"
        "table.sorting th button:focus-visible{outline:2px solid var(--bar);outline-offset:2px}\n"
        "th[aria-sort=ascending]::after{content:\" \\25B4\"}\n"
        "th[aria-sort=descending]::after{content:\" \\25BE\"}\n"
        "@media (max-width:40rem){:root{--ws:5.5rem;--wn:4.6rem;--wt:6rem;--wa:2.8rem}"
        "body{padding:.6rem .5rem 1.5rem;font-size:14px}.t,.a{white-space:normal}"
        "th,td,.tree .r>span{padding:.25rem .35rem}.tree .r{font-size:13px}"
        ".bar{width:3rem}.share{min-width:0}"
        // The directory view on a phone: the name keeps a readable width,
        // the numbers may break before their unit, the bar gives way to
        // its percentage, and a level indents less.
        ".dirs{font-size:12px}.dirs td:first-child{min-width:7.5rem;"
        "padding-left:calc(.35rem + var(--d,0) * .6rem)}"
        ".dirs td.n{white-space:normal;overflow-wrap:normal}.dirs .bar{display:none}"
        ".dirs .p{min-width:0}.dirs th{white-space:normal}"
        // A drawn folder on a phone: every row two lines high, so that its
        // date and time break as in a static table and rows keep one height.
        ".win td{height:3.1rem}.win td.t{white-space:normal}}\n"
        "@media print{:root{color-scheme:light;--bg:#fff;--fg:#000;--muted:#333;--line:#bbb;"
        "--head:#fff;--stripe:#fff;--bar:#555;--track:#ddd}"
        "body{max-width:none;padding:0;font-size:10pt}"
        "thead{display:table-header-group}tfoot{display:table-row-group}"
        "th,.tree .h{position:static;border-bottom:1.5px solid #000}"
        // A head repeated on a later page is drawn without its button.
        "th button{display:contents}"
        "tr,.tree .r{break-inside:avoid}h2{break-after:avoid}"
        ".bar,.bar>span{print-color-adjust:exact;-webkit-print-color-adjust:exact}"
        ".tree details::details-content{content-visibility:visible;display:block}"
        // A small tree prints whole from its static markup.
        ".screen{display:none}.tree[hidden]{display:block}"
        // A listing drawn from data prints the rows drawn, without the
        // room kept for the others, and says so; searches and buttons do
        // nothing on paper.
        ".paper{display:block}.win{max-height:none;overflow:visible;border:0}"
        ".gap{display:none}.tools,.find{display:none}}\n");
    return style;
}

const QString& WebPageCsvScript() {
    static const QString script = QStringLiteral(R"JS((function(){
// The CSV of a view follows the rules of the program's CSV files: every
// field quoted, and one that a spreadsheet would take for a formula led by
// a quote, so that it stays text.
function csvField(s){s=String(s);if(/^[=+\-@\t\r]/.test(s))s="'"+s;return '"'+s.replace(/"/g,'""')+'"'}
function csvText(rows){return rows.map(function(r){return r.map(csvField).join(',')}).join('\r\n')+'\r\n'}
// The copy of a text where the clipboard's own interface is refused.
function copyByCommand(text){var area=document.createElement('textarea'),ok=false;area.value=text;
area.setAttribute('readonly','');area.style.position='fixed';area.style.opacity='0';document.body.appendChild(area);
area.select();try{ok=document.execCommand('copy')}catch(e){}area.remove();return ok}
function save(text){var url=URL.createObjectURL(new Blob([text],{type:'text/csv'})),a=document.createElement('a');
a.href=url;a.download='listing.csv';document.body.appendChild(a);a.click();a.remove();
setTimeout(function(){URL.revokeObjectURL(url)},0)}
// Each view gets its buttons above it and its search box.
document.addEventListener('DOMContentLoaded',function(){var texts=document.querySelector('main').dataset;
document.querySelectorAll('.view').forEach(function(v){v.viewCsv=function(){return csvText(v.viewRows())};
var p=document.createElement('p'),copy=document.createElement('button'),keep=document.createElement('button'),
status=document.createElement('output'),at=v.closest('.win')||v;
p.className='tools csv';copy.type=keep.type='button';copy.textContent=texts.copy;keep.textContent=texts.save;
status.setAttribute('role','status');
function done(){status.textContent=texts.copied}
copy.addEventListener('click',function(){var text=v.viewCsv();status.textContent='';
if(navigator.clipboard&&window.isSecureContext)navigator.clipboard.writeText(text).then(done,function(){
if(copyByCommand(text))done()});else if(copyByCommand(text))done()});
keep.addEventListener('click',function(){save(v.viewCsv())});
p.append(copy,' ',keep,' ',status);
if(at.previousElementSibling&&at.previousElementSibling.matches('input.find'))at=at.previousElementSibling;
at.parentNode.insertBefore(p,at)})})})();
)JS");
    return script;
}

const QString& WebPageIsolateScript() {
    // The strong right-to-left blocks: Hebrew to Arabic Extended, their
    // presentation forms, and those past the first plane (as surrogates).
    static const QString script = QStringLiteral(R"JS(
var rtl=/[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc]|[\ud802\ud803\ud83a\ud83b][\udc00-\udfff]/;
function isolated(e,text){text=String(text);if(!rtl.test(text)){e.textContent=text;return}
text.split('/').forEach(function(part,i){if(i)e.appendChild(document.createTextNode('/'));
if(!rtl.test(part)){if(part)e.appendChild(document.createTextNode(part));return}
var b=document.createElement('bdi');b.textContent=part;e.appendChild(b)})}
)JS");
    return script;
}

const QString& WebPageSortScript() {
    static const QString script =
        QStringLiteral("(function(){\n") + WebPageIsolateScript() +
        QStringLiteral(
            "var lang=document.documentElement.lang,text=new Intl.Collator(lang,{numeric:true});\n"
            "function pad(v,n){v=v||'0';while(v.length<n)v='0'+v;return v}\n"
            "function sizeKey(s,units){var m=/^([0-9.,'\\s\\u00a0\\u202f]+)\\s(.+)$/.exec(s);"
            "if(!m)return -1;var u=units.indexOf(m[2]);"
            "return parseInt(m[1].replace(/\\D/g,''),10)*Math.pow(1024,u<0?0:u)}\n"
            "function dateKey(s,order){var d=s.match(/\\d+/g)||[],f={};"
            "order.forEach(function(t,i){f[t.charAt(0)]=d[i]});"
            "var y=f.y||'0';if(y.length<3)y=(+y<70?'20':'19')+pad(y,2);"
            "return pad(y,4)+pad(f.m,2)+pad(f.d,2)+pad(f.h,2)+pad(f.n,2)}\n"
            "function key(cell,kind,t){var s=cell.textContent.trim();"
            "if(kind==='size')return sizeKey(s,t.dataset.units.split('|'));"
            // A count, or a share with its one decimal, by its digits.
            "if(kind==='count')return parseInt(s.replace(/\\D/g,''),10)||0;"
            "if(kind==='date')return dateKey(s,t.dataset.dates.match(/yyyy|yy|dd|mm|hh|nn/g)||[]);"
            "return s}\n"
            "function compare(a,b){return typeof a==='number'?a-b:text.compare(a,b)}\n"
            "function sort(t,th,col){var down=th.getAttribute('aria-sort')==='ascending',"
            "kind=th.dataset.kind,body=t.tBodies[0],rows=Array.prototype.slice.call(body.rows);\n"
            "var keyed=rows.map(function(r,i){return {r:r,i:i,k:key(r.cells[col],kind,t)}});\n"
            "keyed.sort(function(a,b){var c=compare(a.k,b.k);return (down?-c:c)||a.i-b.i});\n"
            "Array.prototype.forEach.call(t.tHead.rows[0].cells,function(c){"
            "c.removeAttribute('aria-sort')});\n"
            "th.setAttribute('aria-sort',down?'descending':'ascending');\n"
            "var next=body.nextSibling;t.removeChild(body);\n"
            "keyed.forEach(function(e){body.appendChild(e.r)});t.insertBefore(body,next)}\n"
            // The search: a pattern with * or ? matches whole names as the
            // program's own patterns do, any other text is a part of a name;
            // case is ignored in both. Nothing to look for gives no matcher.
            "function matcher(q){q=q.trim();if(!q)return null;if(/[*?]/.test(q)){"
            "var re=new RegExp('^'+q.replace(/[.+^${}()|[\\]\\\\]/g,'\\\\$&')"
            ".replace(/\\*/g,'.*').replace(/\\?/g,'.')+'$','i');"
            "return function(s){return re.test(s)}}var l=q.toLowerCase();"
            "return function(s){return s.toLowerCase().indexOf(l)>=0}}\n"
            // A cell's text, a link when the row has one.
            "function cell(td,text,href){if(!href){isolated(td,text);return}"
            "var a=document.createElement('a');a.href=href;isolated(a,text);td.appendChild(a)}\n"
            "function nameColumn(t){var heads=t.tHead.rows[0].cells;"
            "for(var c=0;c<heads.length;c++)if(!heads[c].className)return c;return 0}\n"
            // A static table is searched by hiding the rows that do not match.
            // What a view gives for its copy as CSV: its heads, then the rows
            // shown, in their order.
            "function headTexts(t){return Array.prototype.map.call(t.tHead.rows[0].cells,"
            "function(c){return c.textContent})}\n"
            "function searchRows(t){var find=t.previousElementSibling,col=nameColumn(t);"
            "t.classList.add('view');t.viewRows=function(){var out=[headTexts(t)];"
            "Array.prototype.forEach.call(t.tBodies[0].rows,function(r){if(!r.hidden)"
            "out.push(Array.prototype.map.call(r.cells,function(c){return c.textContent}))});"
            "return out};"
            "find.hidden=false;find.addEventListener('input',function(){var m=matcher(find.value);"
            "Array.prototype.forEach.call(t.tBodies[0].rows,function(r){"
            "r.hidden=!!m&&!m(r.cells[col].textContent)})})}\n"
            "function drawFromData(t){"
            "var rows=JSON.parse(document.getElementById(t.dataset.rows).textContent),"
            "heads=t.tHead.rows[0].cells,classes=[],nameCol=nameColumn(t),win=t.parentNode,"
            // Where a row's texts begin: after the folder mark, the size and the
            // time, or the directory view's own values.
            "off=+(t.dataset.cells||3),dirs=t.classList.contains('dirs'),"
            "body=t.tBodies[0],"
            "find=win.previousElementSibling,shown=rows.map(function(r,i){return i}),all=shown,"
            "rowHeight=30,drawn=-1;\n"
            "Array.prototype.forEach.call(heads,function(th){classes.push(th.className)});\n"
            "function gap(h){var tr=document.createElement('tr'),td=document.createElement('td');"
            "tr.className='gap';tr.setAttribute('aria-hidden','true');td.colSpan=heads.length;"
            "td.style.height=h+'px';tr.appendChild(td);return tr}\n"
            "function row(at){var r=rows[shown[at]],tr=document.createElement('tr');"
            "tr.className=(r[0]?'d':'')+(at%2?' e':'');tr.setAttribute('aria-rowindex',at+2);"
            "for(var c=0;c<classes.length;c++){var td=document.createElement('td');"
            "if(classes[c])td.className=classes[c];"
            // A folder of the directory view keeps its indent and share bar.
            "if(dirs&&c===0)td.style.setProperty('--d',r[1]);"
            "if(dirs&&classes[c]==='share'){var bar=document.createElement('span'),"
            "fill=document.createElement('span'),p=document.createElement('span');"
            "bar.className='bar';fill.style.width=r[2]+'%';p.className='p';p.textContent=r[off+c];"
            "bar.appendChild(fill);td.append(bar,p)}"
            "else cell(td,r[off+c],c===nameCol&&r[off+classes.length]);"
            "tr.appendChild(td)}"
            "return tr}\n"
            // Draws the rows on screen and a screen's worth either side; the
            // gaps above and below keep the scroll bar true to the whole.
            // Past some millions of pixels a browser no longer lays out a box, so a
            // longer folder scrolls through a window of that height, each pixel
            // of it standing for more than one of the rows.
            "function draw(force){var top=Math.max(0,win.scrollTop-t.tHead.offsetHeight),"
            "whole=shown.length*rowHeight,view=win.clientHeight,tall=Math.min(whole,8e6),"
            "scale=whole>tall&&tall>view?(whole-view)/(tall-view):1,at=top*scale/rowHeight,"
            "first=Math.max(0,Math.floor(at)-20);"
            "if(!force&&scale===1&&first===drawn)return;drawn=first;"
            "var last=Math.min(shown.length,first+Math.ceil(view/rowHeight)+40),"
            "above=Math.max(0,top-(at-first)*rowHeight),"
            "below=Math.max(0,tall-above-(last-first)*rowHeight),"
            "f=document.createDocumentFragment();if(above)f.appendChild(gap(above));"
            "for(var i=first;i<last;i++)f.appendChild(row(i));"
            "if(below)f.appendChild(gap(below));"
            "body.replaceChildren(f);t.setAttribute('aria-rowcount',shown.length+1)}\n"
            // Each column is put in order once: its rows' numbers in ascending
            // order, equal values in their order in the data, and each row's
            // rank, one for equal values. A text column is ranked by the
            // collator in one pass when the data are in its order already, as a
            // listing sorted by name mostly is; every later sort of a column,
            // either way, takes its order as it is or by groups from the end.
            "var orders={};\n"
            "function orderOf(at,kind){if(orders[at])return orders[at];var n=rows.length,"
            "order=new Array(n),rank=new Array(n),i,same;for(i=0;i<n;i++)order[i]=i;"
            "if(kind==='text'){same=function(a,b){return text.compare(rows[a][at],rows[b][at])};"
            "rank[0]=0;for(i=1;i<n;i++){var c=same(i-1,i);if(c>0)break;rank[i]=c===0?rank[i-1]:i}"
            "if(i>=n)return orders[at]={order:order,rank:rank};"
            "order.sort(function(a,b){return same(a,b)||a-b})}"
            "else{var keys=new Float64Array(n);for(i=0;i<n;i++)keys[i]=rows[i][at];"
            "same=function(a,b){return keys[a]-keys[b]};"
            "order.sort(function(a,b){return same(a,b)||a-b})}"
            "for(i=0;i<n;i++)rank[order[i]]=i&&same(order[i-1],order[i])===0?rank[order[i-1]]:i;"
            "return orders[at]={order:order,rank:rank}}\n"
            "function downward(o){var order=o.order,rank=o.rank,out=new Array(order.length),k=0,"
            "end=order.length;while(end>0){var start=end-1;"
            "while(start>0&&rank[order[start-1]]===rank[order[end-1]])start--;"
            "for(var j=start;j<end;j++)out[k++]=order[j];end=start}return out}\n"
            "t.sortData=function(t,th,col){var down=th.getAttribute('aria-sort')==='ascending',"
            "kind=th.dataset.kind,at=th.dataset.at?+th.dataset.at:kind==='size'?1:kind==='date'?2:"
            "off+"
            "col,"
            "o=orderOf(at,kind);\n"
            "all=down?downward(o):o.order.slice();\n"
            "Array.prototype.forEach.call(heads,function(c){c.removeAttribute('aria-sort')});"
            "th.setAttribute('aria-sort',down?'descending':'ascending');filter()};\n"
            // The search: a pattern with * or ? matches whole names as the
            // program's own patterns do, any other text is a part of a name;
            // case is ignored in both.
            "function filter(){var m=matcher(find.value);"
            "shown=m?all.filter(function(i){return m(rows[i][off+nameCol])}):all;draw(true)}\n"
            // What the search of all folders needs: the rows, and a way to go
            // to one of them, drawn and on screen; it returns the row.
            "t.classList.add('view');t.viewRows=function(){return [headTexts(t)].concat("
            "shown.map(function(i){return rows[i].slice(off,off+classes.length)}))};\n"
            "t.dataRows=rows;t.goTo=function(i){find.value='';shown=all;draw(true);"
            "var at=all.indexOf(i),whole=shown.length*rowHeight,view=win.clientHeight,"
            "tall=Math.min(whole,8e6),scale=whole>tall&&tall>view?(whole-view)/(tall-view):1;"
            "win.scrollTop=t.tHead.offsetHeight+Math.max(0,at-2)*rowHeight/scale;draw(true);"
            "return body.querySelector('tr[aria-rowindex=\"'+(at+2)+'\"]')};\n"
            "find.hidden=false;find.addEventListener('input',filter);"
            "win.addEventListener('scroll',function(){draw(false)});draw(true);"
            "var one=body.querySelector('tr:not(.gap)');"
            "if(one&&one.offsetHeight){rowHeight=one.offsetHeight;draw(true)}}\n"
            "document.addEventListener('DOMContentLoaded',function(){\n"
            "document.querySelectorAll('table.sortable').forEach(function(t){\n"
            "Array.prototype.forEach.call(t.tHead.rows[0].cells,function(th,col){\n"
            "var b=document.createElement('button');b.type='button';b.title=t.dataset.hint;\n"
            "while(th.firstChild)b.appendChild(th.firstChild);th.appendChild(b);\n"
            "b.addEventListener('click',function(){(t.sortData||sort)(t,th,col)})});"
            "t.classList.add('sorting')});\n"
            "document.querySelectorAll('table.sortable:not(.data)').forEach(searchRows);\n"
            "document.querySelectorAll('table.data').forEach(drawFromData)});\n"
            "addEventListener('beforeprint',function(){"
            "document.querySelectorAll('details').forEach(function(d){d.open=true})});\n"
            "})();\n");
    return script;
}

}  // namespace zorvel
