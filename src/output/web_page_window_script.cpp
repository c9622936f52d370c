// SPDX-License-Identifier: GPL-3.0-or-later
// The scripts of the tree and the path list: a window of rows that keeps
// only what is on screen in the page, the tree grid drawn in it, and the
// path list's search.
#include "output/web_page_style.h"

namespace zorvel {

// Builds four pieces of page script as text. The first defines what the others call: `matcher`,
// `cell` and `rowWindow`, so it must stand before them in the same function scope. The tree, the
// search of all folders and the path list each wait for `DOMContentLoaded`, then keep an array of
// what is to be shown and give `rowWindow` callbacks that build one row or one spacer. A search or
// a toggle changes that array first, then sets the window's `count`, then has it drawn; a draw
// with the old count would ask for rows that are gone or leave new ones out.
const QString& WebPageWindowScript() {
    // The isolating piece comes first because `cell` calls `isolated`. The raw literal passes
    // backslashes to the script as written, so `*.txt` becomes the expression `^.*\.txt$`. For
    // scrolling, take rows of 30 pixels in a view of 600: at a top of 3000, `at` is 100, rows 80
    // to 139 are drawn and the upper spacer is 2400 high. With a million rows the box stops at
    // 8,000,000 pixels and `scale` is about 3.75, chosen so that the lowest scroll position still
    // lands on the last row.
    static const QString script = WebPageIsolateScript() + QStringLiteral(R"JS(
// A text with * or ? matches whole names as the program's own patterns do,
// any other text is a part of a name; case is ignored in both. Nothing to
// look for gives no matcher.
function matcher(q){q=q.trim();if(!q)return null;var f;if(/[*?]/.test(q)){
var re=new RegExp('^'+q.replace(/[.+^${}()|[\]\\]/g,'\\$&').replace(/\*/g,'.*').replace(/\?/g,'.')+'$','i');
f=function(s){return re.test(s)};f.pattern=true;return f}
var l=q.toLowerCase();return function(s){return s.toLowerCase().indexOf(l)>=0}}
// A cell's text, a link when the entry has one.
function cell(e,text,href){if(!href){isolated(e,text);return}
var a=document.createElement('a');a.href=href;isolated(a,text);e.appendChild(a)}
// A window of rows in the scrolling box win: of its count rows, only those
// on screen and a screen's worth either side are in box, between spacers
// that keep the scroll bar true to the whole. Past some millions of pixels a
// browser no longer lays out a box, so a longer list scrolls through a box
// of that height, each pixel of it standing for more than one row. head
// tells the height of what sticks above the rows, item makes row at.
function rowWindow(win,box,head,spacer,item){
var w={count:0,at:0,height:30,drawn:-1};
function geometry(){var whole=w.count*w.height,view=win.clientHeight,tall=Math.min(whole,8e6);
return {view:view,tall:tall,scale:whole>tall&&tall>view?(whole-view)/(tall-view):1}}
w.draw=function(force){var g=geometry(),top=Math.max(0,win.scrollTop-head()),at=top*g.scale/w.height,
first=Math.max(0,Math.floor(at)-20);if(!force&&g.scale===1&&first===w.drawn)return;w.drawn=first;
var last=Math.min(w.count,first+Math.ceil(g.view/w.height)+40),above=Math.max(0,top-(at-first)*w.height),
below=Math.max(0,g.tall-above-(last-first)*w.height),f=document.createDocumentFragment(),
had=box.contains(document.activeElement);
// The row that takes the focus follows the scrolling while none has it.
if(!had&&(w.at<first||w.at>=last))w.at=Math.min(Math.max(first,Math.ceil(at)),Math.max(first,last-1));
if(above)f.appendChild(spacer(above));for(var i=first;i<last;i++)f.appendChild(item(i));
if(below)f.appendChild(spacer(below));box.replaceChildren(f);if(had)w.focus()};
// Scrolls so that row at shows below the head.
w.reveal=function(at){var g=geometry(),h=head(),top=(win.scrollTop-h)*g.scale/w.height,want=null;
if((at-top)*w.height<h)want=at-h/w.height;else if((at-top+1)*w.height>g.view)want=at+1-g.view/w.height;
if(want!==null)win.scrollTop=want<=0?0:h+want*w.height/g.scale};
w.focus=function(){var e=box.querySelector('[data-at="'+w.at+'"]');if(e)e.focus()};
// The rows are drawn first so that the box is as tall as the list it now
// shows, which the scroll to the row needs.
w.go=function(at,focus){w.at=Math.max(0,Math.min(w.count-1,at));w.draw(true);w.reveal(w.at);w.draw(true);
if(focus)w.focus()};
w.start=function(){w.draw(true);var one=box.querySelector('[data-at]');
if(one&&one.offsetHeight){w.height=one.offsetHeight;w.draw(true)}};
win.addEventListener('scroll',function(){w.draw(false)});
return w}
)JS");
    // An unforced draw returns early only at scale 1, where the same first row means the same
    // spacers; at a larger scale the spacers move with each scroll. New contents or a new count
    // therefore need `draw(true)`. Rows made by `item` must carry `data-at`, by which `focus` and
    // `start` find them, and spacers must not. `start` draws with the assumed height of 30,
    // measures a real row and draws again; a box that is not laid out measures 0 and keeps the
    // height it had. For an empty list `go` holds `at` at 0.
    return script;
}

// Entries are kept in tree order, each as level, folder mark, cells and perhaps a link, so cell
// `c` is `r[2+c]` and the link follows the last cell. Both sources in `readTree` must keep to this
// layout. `open` runs parallel to `rows`: for a data block, an `openTo` of 0 or less opens every
// level, and 2 opens levels 0 and 1; a static tree gives the state of its `details` elements.
// `shown` holds entry numbers, never rows, so `open`, `end` and `parent` can be looked up
// directly.
const QString& WebPageTreeScript() {
    // One pass with a stack finds the branches: levels 0, 1, 2, 1 give `end` 4, 3, 3, 4 and
    // `parent` -1, 0, 1, 0. If entry 1 is closed, `flatten` jumps from it to `end[1]` and shows 0,
    // 1, 3. `place` is a binary search, so it needs `shown` in ascending order and the entry among
    // them; that is why `goTo` leaves the search and opens every ancestor before it flattens. A
    // folder with nothing below it is no branch: it gets no `aria-expanded`, and a click only
    // focuses it.
    static const QString script = QStringLiteral(R"JS(
// The tree as a tree grid: its entries come from the page's data block or,
// for a small tree, from the static tree, which the grid then stands in
// for on screen.
// Each entry holds its level, whether it is a folder, and its cells.
function readTree(holder,rows,open){
if(holder.dataset.rows){JSON.parse(document.getElementById(holder.dataset.rows).textContent).forEach(function(r){
rows.push(r);open.push(+holder.dataset.openTo<=0||r[0]<+holder.dataset.openTo)});return}
holder.querySelectorAll('.r:not(.h)').forEach(function(r){var summary=r.tagName==='SUMMARY',
row=[+r.style.getPropertyValue('--d')||0,summary||r.classList.contains('d')?1:0];
for(var c=r.firstElementChild;c;c=c.nextElementSibling)row.push(c.textContent);
var a=r.querySelector('a');if(a)row.push(a.getAttribute('href'));rows.push(row);open.push(summary&&r.parentNode.open)})}
function drawTree(holder){
var section=holder.closest('section'),tools=section.querySelector('p.tools'),
find=tools.querySelector('input.find'),kinds=tools.querySelector('select.kinds'),heading=section.querySelector('h2'),
heads=[],classes=[],rows=[],open=[];
holder.querySelectorAll('.h>span').forEach(function(s){heads.push(s.textContent);classes.push(s.className)});
readTree(holder,rows,open);
// end[i] is the first entry after i's branch, parent[i] the folder of i.
var n=rows.length,end=new Int32Array(n),parent=new Int32Array(n),stack=[],base=n?rows[0][0]:0,
name=2+Math.max(0,classes.indexOf('')),shown=[],searching=false;
for(var i=0;i<n;i++){var l=rows[i][0];if(l<base)base=l;
while(stack.length&&rows[stack[stack.length-1]][0]>=l)end[stack.pop()]=i;
parent[i]=stack.length?stack[stack.length-1]:-1;stack.push(i)}
while(stack.length)end[stack.pop()]=n;
function branch(i){return end[i]>i+1}
function flatten(){shown=[];for(var i=0;i<n;){shown.push(i);i=branch(i)&&!open[i]?end[i]:i+1}}
// Where entry i stands among the shown, which keep the tree's order.
function place(i){var lo=0,hi=shown.length-1;while(lo<hi){var m=(lo+hi)>>1;if(shown[m]<i)lo=m+1;else hi=m}return lo}
function path(i){var p=rows[i][name];for(var q=parent[i];q>=0;q=parent[q])p=rows[q][name]+'/'+p;return p}
var win=document.createElement('div'),t=document.createElement('table'),hr=t.createTHead().insertRow(),
body=t.appendChild(document.createElement('tbody'));
win.className=holder.dataset.rows?'win':'win screen';t.className='list grid';t.setAttribute('role','treegrid');
t.setAttribute('aria-label',heading?heading.textContent:'');hr.setAttribute('aria-rowindex','1');
// Each column keeps the width the static tree's grid gives it.
var widths=(holder.style.getPropertyValue('--cols')||'').trim().split(/\s+/);
heads.forEach(function(h,c){var th=document.createElement('th');th.textContent=h;if(classes[c])th.className=classes[c];
if(widths[c]&&widths[c].indexOf('minmax')<0)th.style.width=widths[c];hr.appendChild(th)});
// A static tree stays in the page, hidden, for printing.
win.appendChild(t);if(holder.dataset.rows)holder.replaceWith(win);else{holder.hidden=true;holder.after(win)}
function gap(h){var tr=document.createElement('tr'),td=tr.insertCell();tr.className='gap';
tr.setAttribute('aria-hidden','true');td.colSpan=heads.length;td.style.height=h+'px';return tr}
// A search shows its hits as a flat list of paths; a hit opened goes to
// its place in the tree.
function item(at){var i=shown[at],r=rows[i],tr=document.createElement('tr');
tr.className=(r[1]?'d':'')+(at%2?' e':'');tr.setAttribute('aria-rowindex',at+2);tr.dataset.at=at;
tr.tabIndex=at===w.at?0:-1;tr.setAttribute('aria-level',searching?1:r[0]-base+1);
if(!searching&&branch(i))tr.setAttribute('aria-expanded',open[i]);
for(var c=0;c<heads.length;c++){var td=tr.insertCell();td.setAttribute('role','gridcell');
if(classes[c])td.className=classes[c];
cell(td,searching&&c===name-2?path(i):r[2+c],c===name-2&&r[2+heads.length]);
if(c===0&&!searching)td.style.setProperty('--d',r[0]-base)}
return tr}
var w=rowWindow(win,body,function(){return t.tHead.offsetHeight},gap,item);
// Its copy as CSV names each entry by its path.
t.classList.add('view');t.viewRows=function(){return [heads.slice()].concat(shown.map(function(i){
var r=rows[i].slice(2,2+heads.length);r[name-2]=path(i);return r}))};
function refresh(at,focus){w.count=shown.length;t.setAttribute('aria-rowcount',shown.length+1);w.go(at,focus)}
function toggle(i,o){open[i]=o;flatten();refresh(place(i),true)}
function goTo(i){find.value='';kinds.value='';searching=false;
for(var p=parent[i];p>=0;p=parent[p])open[p]=true;flatten();refresh(place(i),true)}
function filter(){var m=matcher(find.value),kind=kinds.value;searching=!!m||kind!=='';
if(!searching)flatten();else{shown=[];for(var i=0;i<n;i++){var r=rows[i];
if(kind==='f'?r[1]:kind==='d'?!r[1]:false)continue;if(!m||m(r[name]))shown.push(i)}}
win.scrollTop=0;refresh(0,false)}
find.addEventListener('input',filter);kinds.addEventListener('change',filter);
tools.querySelectorAll('button[data-open]').forEach(function(b){b.addEventListener('click',function(){
for(var i=0;i<n;i++)if(branch(i))open[i]=b.dataset.open==='1';if(!searching){flatten();win.scrollTop=0;refresh(0,false)}})});
// The keys of a tree grid whose rows take the focus: arrows move, open
// and close, Home and End go to the ends, Enter opens a folder or a hit.
body.addEventListener('keydown',function(e){var at=+e.target.dataset.at,i=shown[at],k=e.key,
page=Math.max(1,Math.floor(win.clientHeight/w.height)-2),folder=!searching&&branch(i);
if(isNaN(at))return;w.at=at;
if(k==='ArrowDown')w.go(at+1,true);else if(k==='ArrowUp')w.go(at-1,true);
else if(k==='PageDown')w.go(at+page,true);else if(k==='PageUp')w.go(at-page,true);
else if(k==='Home')w.go(0,true);else if(k==='End')w.go(shown.length-1,true);
else if(k==='ArrowRight'&&folder){if(open[i])w.go(at+1,true);else toggle(i,true)}
else if(k==='ArrowLeft'&&folder&&open[i])toggle(i,false);
else if(k==='ArrowLeft'&&!searching&&parent[i]>=0)w.go(place(parent[i]),true);
else if(k==='Enter'||k===' '){if(searching)goTo(i);else if(folder)toggle(i,!open[i])}
else return;e.preventDefault()});
body.addEventListener('click',function(e){var tr=e.target.closest('tr[data-at]');if(!tr||e.target.closest('a'))return;
var at=+tr.dataset.at,i=shown[at];w.at=at;if(searching)goTo(i);else if(branch(i))toggle(i,!open[i]);else w.go(at,true)});
tools.hidden=false;flatten();w.count=shown.length;t.setAttribute('aria-rowcount',shown.length+1);w.start()}
document.addEventListener('DOMContentLoaded',function(){document.querySelectorAll('div.tree').forEach(drawTree)});
)JS");
    // The key handler reads `data-at` from the event's target itself, so a key pressed on a link
    // inside a row gives NaN and is left to the browser; clicks on links are let through likewise.
    // Opening or closing all during a search only records the new state, which shows once the
    // search is cleared.
    return script;
}

// Reads the tables as the sort script leaves them: `dataRows` and `goTo` exist only on tables
// drawn from data. The index is built at the first search, not at load, so those are set by then.
// An entry holds a row element or a number in the data, not a position on screen, so sorting a
// table later does not make it stale.
const QString& WebPageEverywhereScript() {
    // In a data row the texts begin at index 3, after the folder mark, size and time, hence
    // `r[3+col]`. The folder loses its last slash before one is joined on, so `/` and `etc` give
    // `/etc`. To bring back a hidden static row, `goTo` empties that table's search box and sends
    // it an `input` event, which runs the table's own filter. The box must be unhidden before
    // `start`, since a hidden one has no height to measure.
    static const QString script = QStringLiteral(R"JS(
function nameColumnOf(t){var heads=t.tHead.rows[0].cells;
for(var c=0;c<heads.length;c++)if(!heads[c].className)return c;return 0}
function searchEverywhere(tools){
var find=tools.querySelector('input.find'),kinds=tools.querySelector('select.kinds'),box=tools.nextElementSibling,
ul=box.firstElementChild,entries=null,hits=[];
// Every row of every folder's table, read at the first search: its table,
// its row or its number in the table's data, whether it is a folder, its
// name and its folder.
function index(){entries=[];document.querySelectorAll('section').forEach(function(section){
var t=section.querySelector('table.sortable'),bdi=section.querySelector('h2 bdi');if(!t)return;
var col=nameColumnOf(t),folder=bdi?bdi.textContent.replace(/\/$/,''):'';
if(t.dataRows)t.dataRows.forEach(function(r,i){entries.push({t:t,i:i,d:!!r[0],name:r[3+col],folder:folder})});
else Array.prototype.forEach.call(t.tBodies[0].rows,function(tr){
entries.push({t:t,tr:tr,d:tr.classList.contains('d'),name:tr.cells[col].textContent,folder:folder})})})}
function gap(h){var li=document.createElement('li');li.className='gap';li.setAttribute('aria-hidden','true');
li.style.height=h+'px';return li}
function item(at){var e=hits[at],li=document.createElement('li'),b=document.createElement('button');
li.dataset.at=at;b.type='button';isolated(b,e.folder+'/'+e.name);b.addEventListener('click',function(){goTo(e)});
li.appendChild(b);li.setAttribute('aria-posinset',at+1);li.setAttribute('aria-setsize',hits.length);
if(at%2)li.className='e';return li}
var w=rowWindow(box,ul,function(){return 0},gap,item);
// A hit goes to its row: a row a folder's own search hides comes back.
function goTo(e){var tr=e.tr;
if(!tr)tr=e.t.goTo(e.i);else if(tr.hidden){var own=e.t.previousElementSibling;own.value='';
own.dispatchEvent(new Event('input'))}
if(!tr)return;tr.tabIndex=-1;tr.scrollIntoView({block:'center'});tr.focus()}
function filter(){var m=matcher(find.value),kind=kinds.value;if(!m&&!kind){box.hidden=true;hits=[];return}
if(!entries)index();hits=entries.filter(function(e){return (kind!=='f'||!e.d)&&(kind!=='d'||e.d)&&(!m||m(e.name))});
box.hidden=false;box.scrollTop=0;w.count=hits.length;w.start()}
find.addEventListener('input',filter);kinds.addEventListener('change',filter);tools.hidden=false}
document.addEventListener('DOMContentLoaded',function(){document.querySelectorAll('p.everywhere').forEach(searchEverywhere)});
)JS");
    // With neither a text nor a kind chosen, the box is hidden instead of listing every entry; a
    // kind alone does list all entries of that kind.
    return script;
}

// An entry in the data is either a plain path or an array of path and link, so each reader checks
// its type first. A static list is searched by hiding its items, a drawn one by rebuilding `shown`
// from `all`.
const QString& WebPagePathScript() {
    // For `src/a/main.cpp`, the pattern `*.cpp` is tested against `main.cpp`, while the plain text
    // `src/a` is looked for in the whole path. A pattern that contains a slash thus matches
    // nothing, as the tested name has none.
    static const QString script = QStringLiteral(R"JS(
// A pattern matches the name a path ends in, a part of a text any part of
// the path.
function pathMatches(m,p){if(typeof p!=='string')p=p[0];return m(m.pattern?p.slice(p.lastIndexOf('/')+1):p)}
function searchList(ul,find){find.hidden=false;ul.classList.add('view');
ul.viewRows=function(){return Array.prototype.filter.call(ul.children,function(li){return !li.hidden})
.map(function(li){return [li.textContent]})};find.addEventListener('input',function(){var m=matcher(find.value);
Array.prototype.forEach.call(ul.children,function(li){li.hidden=!!m&&!pathMatches(m,li.textContent)})})}
function drawPaths(ul){var paths=JSON.parse(document.getElementById(ul.dataset.rows).textContent),
win=ul.parentNode,find=win.previousElementSibling,all=paths.map(function(p,i){return i}),shown=all;
function gap(h){var li=document.createElement('li');li.className='gap';li.setAttribute('aria-hidden','true');
li.style.height=h+'px';return li}
function item(at){var li=document.createElement('li'),p=paths[shown[at]];li.dataset.at=at;
cell(li,typeof p==='string'?p:p[0],typeof p!=='string'&&p[1]);
li.setAttribute('aria-posinset',at+1);li.setAttribute('aria-setsize',shown.length);if(at%2)li.className='e';return li}
var w=rowWindow(win,ul,function(){return 0},gap,item);
ul.classList.add('view');ul.viewRows=function(){return shown.map(function(i){var p=paths[i];
return [typeof p==='string'?p:p[0]]})};
find.hidden=false;find.addEventListener('input',function(){var m=matcher(find.value);
shown=m?all.filter(function(i){return pathMatches(m,paths[i])}):all;w.count=shown.length;win.scrollTop=0;w.draw(true)});
w.count=shown.length;w.start()}
document.addEventListener('DOMContentLoaded',function(){document.querySelectorAll('ul.paths').forEach(function(ul){
if(ul.dataset.rows)drawPaths(ul);else searchList(ul,ul.previousElementSibling)})});
)JS");
    // Both branches take the search box by position: it must directly precede the list, or the
    // window around a drawn one.
    return script;
}

}  // namespace zorvel
