#!/usr/bin/env python3
"""The CI workflow in docs/ci.md: YAML of a job in a Debian container that installs, builds,
tests and keeps its reports and pictures; every package it installs is one scripts/common.sh
installs for a build (or the checkout's git); every command is one of the README's, where the
README's examples/own_project is the project's own folder, '.', and the options a README command
names in its comment may be given.

Usage: ci_workflow_test.py SOURCE_DIR"""
import re
import sys

source = sys.argv[1]
failures = []


def fail(text):
    failures.append(text)


doc = open(f'{source}/docs/ci.md', encoding='utf-8').read()
block = re.search(r'<!-- ci-workflow -->\n```yaml\n(.*?)```', doc, re.S)
if not block:
    sys.exit('FAIL: no ```yaml block after <!-- ci-workflow --> in docs/ci.md')
text = block.group(1)

try:
    import yaml
    workflow = yaml.safe_load(text)
except ImportError:
    # No PyYAML: the block's shape checked by hand (spaces only, indents in steps of two).
    workflow = None
    for n, line in enumerate(text.splitlines(), 1):
        indent = len(line) - len(line.lstrip(' '))
        if '\t' in line or indent % 2:
            fail(f'line {n} of the workflow is not indented in steps of two spaces: {line!r}')
if workflow is not None:
    # YAML 1.1 reads the key "on" as true.
    if 'on' not in workflow and True not in workflow:
        fail('the workflow has no "on"')
    jobs = list(workflow.get('jobs', {}).values())
    if len(jobs) != 1:
        fail(f'one job expected, not {len(jobs)}')
    job = jobs[0] if jobs else {}
    if not str(job.get('container', '')).startswith('debian:'):
        fail(f'the job does not run in a Debian container: {job.get("container")!r}')
    steps = job.get('steps', [])
    runs = [step['run'] for step in steps if 'run' in step]
    uploads = [step for step in steps if str(step.get('uses', '')).startswith('actions/upload-artifact')]
    if len(uploads) != 1 or uploads[0].get('if') != 'always()':
        fail('no upload of the artefacts whatever the outcome (if: always())')
    else:
        paths = uploads[0].get('with', {}).get('path', '')
        for wanted in ('*.xml', '*.png'):
            if wanted not in paths:
                fail(f'the artefacts leave out {wanted}: {paths!r}')
else:
    runs = re.findall(r'run: \|\n((?:          .*\n)+)|run: (.*)\n', text)
    runs = [a or b for a, b in runs]
commands = [line.strip() for run in runs for line in run.splitlines() if line.strip()]

# The packages: those scripts/common.sh installs for a build, and git for the checkout.
common = open(f'{source}/scripts/common.sh', encoding='utf-8').read()
build_packages = set(re.search(r'BUILD_PACKAGES=\(([^)]*)\)', common).group(1).split())
allowed = build_packages | {'git', 'ca-certificates'}
# The README's commands, each with the options its comment names; the parts of an && chain too.
readme_commands = []
for block in re.findall(r'```sh\n(.*?)```', open(f'{source}/README.md', encoding='utf-8').read(), re.S):
    for line in block.splitlines():
        command, _, comment = line.partition('#')
        command = ' '.join(command.split())
        if not command:
            continue
        options = set(re.findall(r'-D\w+=\w+', comment))
        for part in [command] + [p.strip() for p in command.split('&&')]:
            readme_commands.append((part.replace('examples/own_project', '.').split(), options))


def from_readme(command):
    words = command.split()
    for base, options in readme_commands:
        if words[:len(base)] == base and set(words[len(base):]) <= options:
            return True
    return False


installed = 0
for command in commands:
    if command.startswith('apt-get'):
        if command.split()[1] == 'install':
            packages = [w for w in command.split()[2:] if not w.startswith('-')]
            installed += len(packages)
            for package in packages:
                if package not in allowed:
                    fail(f'the workflow installs {package}, which scripts/common.sh does not install for a build')
        continue
    if not from_readme(command):
        fail(f'not a command of the README: {command}')
if installed == 0:
    fail('the workflow installs no packages')
for wanted in ('cmake --install', 'ctest --test-dir'):
    if not any(c.startswith(wanted) for c in commands):
        fail(f'the workflow never runs {wanted}')

for text in failures:
    print(f'FAIL: {text}')
if failures:
    sys.exit(1)
print(f'the workflow: YAML, {installed} packages of the build, {len(commands)} commands, each the README\'s')
