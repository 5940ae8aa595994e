'use strict';
// The station's page: reads the API every few seconds; its buttons post with the page's token.
const token = document.querySelector('meta[name="radevore-token"]').content;
const refreshMs = 3000;
let page = 1;
let chosen = 0;

const outcomes = {printed: 'impreso', failed: 'fallido', cancelled: 'cancelado',
                  reprint: 'reimpresión'};
const results = {printed: 'impreso', nothing: 'sin rótulos', failed: 'fallido',
                 cancelled: 'cancelado', taken: 'tomado por otra estación',
                 'no-prefix': 'sin prefijo', 'no-format': 'sin formato',
                 previewed: 'revisado'};

function text(id, value) { document.getElementById(id).textContent = value; }
function say(message, good) {
  const aviso = document.getElementById('aviso');
  aviso.textContent = message;
  aviso.className = good ? 'bien' : 'mal';
}
function localTime(iso) { return iso ? new Date(iso).toLocaleString('es') : ''; }

async function ask(path, options) {
  const response = await fetch(path, Object.assign({credentials: 'same-origin'}, options));
  const body = await response.json().catch(() => ({}));
  if (!response.ok) throw new Error(body.error || body.text || ('HTTP ' + response.status));
  return body;
}
function post(path) {
  return ask(path, {method: 'POST', headers: {'X-Radevore-Token': token}});
}

async function showStatus() {
  const s = await ask('/api/status');
  text('estacion', s.station.company + ' / ' + s.station.prefix);
  text('compania', s.station.company);
  text('prefijo', s.station.prefix);
  text('lista', s.station.priceList);
  text('servidor', s.station.server);
  text('conexion', s.connection.text +
       (s.connection.since ? ' (sin conexión desde ' + localTime(s.connection.since) + ')' : ''));
  text('ultima', s.lastRun.text + (s.busy ? ' — imprimiendo…' : ''));
  // What the last run that saw the queue left there: asking the queue would take the labels.
  text('espera', s.waiting.labels < 0 ? 'desconocido (ninguna ejecución ha visto la cola)'
       : s.waiting.labels + ' según la ejecución de ' + localTime(s.waiting.since) +
         ' (no cuenta los rótulos encolados después)');
  text('proxima', s.nextRunSeconds < 0 ? 'Sin impresión programada'
                                       : 'en ' + s.nextRunSeconds + ' s');
  const p = s.printer;
  text('impresora', p.unreadable ? p.unreadable
       : p.name + ': ' + (p.stopped ? 'detenida' : 'lista') +
         (p.acceptingJobs ? '' : ', no acepta trabajos') +
         (p.reasons.length ? ' (' + p.reasons.join(', ') + ')' : '') +
         (p.message ? ' — ' + p.message : ''));
}

function search() {
  const form = new FormData(document.getElementById('busqueda'));
  const query = new URLSearchParams();
  for (const [name, value] of form) if (value) query.set(name, value);
  query.set('page', page);
  query.set('size', 20);
  return query.toString();
}

async function showJobs() {
  const list = await ask('/api/jobs?' + search());
  const rows = document.getElementById('trabajos');
  rows.replaceChildren();
  for (const job of list.jobs) {
    const row = rows.insertRow();
    row.dataset.id = job.id;
    if (job.id === chosen) row.className = 'elegido';
    for (const value of [job.id, localTime(job.time), job.prefix, job.labels, job.pages,
                         job.destination, outcomes[job.outcome] || job.outcome, job.title]) {
      row.insertCell().textContent = value;
    }
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Reimprimir';
    button.className = 'reimprimir';
    button.disabled = !job.reprintable;
    button.addEventListener('click', (event) => { event.stopPropagation(); reprint(job.id); });
    row.insertCell().append(button);
    row.addEventListener('click', () => showJob(job.id));
  }
  const pages = Math.max(1, Math.ceil(list.total / list.size));
  text('pagina', 'página ' + list.page + ' de ' + pages + ' (' + list.total + ' trabajos)');
  document.getElementById('anterior').disabled = page <= 1;
  document.getElementById('siguiente').disabled = page >= pages;
}

async function showJob(id) {
  chosen = id;
  const job = await ask('/api/jobs/' + id);
  document.getElementById('detalle').hidden = false;
  text('detalle-id', job.id);
  const facts = document.getElementById('detalle-datos');
  facts.replaceChildren();
  for (const [name, value] of [['Hora', localTime(job.time)], ['Título', job.title],
                               ['Rótulos', job.labels], ['Páginas', job.pages],
                               ['Destino', job.destination], ['Resultado', outcomes[job.outcome] || job.outcome],
                               ['Error', job.error], ['Avisos', job.warning]]) {
    if (value === '' || value === undefined) continue;
    const term = document.createElement('dt');
    term.textContent = name;
    const detail = document.createElement('dd');
    detail.textContent = value;
    facts.append(term, detail);
  }
  // A job written before the journal kept its labels shows their count only.
  const labels = document.getElementById('detalle-rotulos');
  labels.replaceChildren();
  for (const label of job.labelList || []) {
    const item = document.createElement('li');
    item.textContent = label.description ? label.article + ' — ' + label.description
                                         : label.article;
    labels.append(item);
  }
  const pages = document.getElementById('paginas');
  pages.replaceChildren();
  for (const source of job.pageImages) {
    const image = document.createElement('img');
    image.src = source;
    image.alt = 'Página del trabajo ' + job.id;
    pages.append(image);
  }
  showJobs().catch(() => {});
}

async function reprint(id) {
  try {
    const outcome = await post('/api/jobs/' + id + '/reprint');
    say(outcome.text, true);
  } catch (problem) {
    say(problem.message, false);
  }
  refresh();
}

async function refresh() {
  try {
    await Promise.all([showStatus(), showJobs()]);
  } catch (problem) {
    say('Sin respuesta de la estación: ' + problem.message, false);
  }
}

document.getElementById('imprimir').addEventListener('click', async () => {
  try {
    const outcome = await post('/api/run');
    say(outcome.text || results[outcome.result] || outcome.result, true);
  } catch (problem) {
    say(problem.message, false);
  }
  refresh();
});
document.getElementById('revisar').addEventListener('click', async () => {
  try {
    const outcome = await ask('/api/check', {headers: {'X-Radevore-Token': token}});
    text('revision', outcome.text);
  } catch (problem) {
    say(problem.message, false);
  }
});
document.getElementById('busqueda').addEventListener('submit', (event) => {
  event.preventDefault();
  page = 1;
  refresh();
});
document.getElementById('anterior').addEventListener('click', () => { page--; refresh(); });
document.getElementById('siguiente').addEventListener('click', () => { page++; refresh(); });

refresh();
setInterval(refresh, refreshMs);
