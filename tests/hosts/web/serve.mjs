// The project's own server (hosts/web/tools/serve.py) on a free port,
// shared by the browser test and the first-visit benchmark.
import {spawn} from 'node:child_process';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

// Resolves to {server, url} once it listens; server.kill() stops it.
export function serve(site) {
  return new Promise((resolveServer, reject) => {
    const server = spawn('/usr/bin/python3', [join(repo, 'hosts/web/tools/serve.py'), site, '0'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    server.on('error', reject);
    server.stdout.on('data', (chunk) => {
      const match = /serving (http:\S+)/.exec(String(chunk));
      if (match) resolveServer({server, url: match[1]});
    });
  });
}
