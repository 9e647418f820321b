#!/usr/bin/python3
"""Where the page's worst-case browsing command spends its time: the page of SITE_FOLDER (best a
build linked with function names, emcc --profiling-funcs) is served on 127.0.0.1, 101 flights of
7899 m/s at 89.9 degrees are calculated with the animation off, and then Previous and Next are
pressed in turn, each as a real click, under the DevTools sampling profiler (50 us a sample).
Prints, for the clicks together, the profile's busy time and the inclusive and self times of the
heaviest functions, in milliseconds a click.
With a fourth argument, also the callers of the functions whose names begin with it.
Usage: bench/page_profile.py SITE_FOLDER [CLICKS] [TOP] [CALLEE]"""
import collections
import os
import sys

import page_worst_case  # the page with the worst-case history, by real clicks

IDLE = {'(idle)', '(program)', '(garbage collector)', '(root)'}


def main():
    site = sys.argv[1]
    clicks = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    top = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    callee = sys.argv[4] if len(sys.argv) > 4 else None
    server, page = page_worst_case.open_worst_case(site)
    try:
        cdp = page.driver.execute_cdp_cmd
        cdp('Profiler.enable', {})
        cdp('Profiler.setSamplingInterval', {'interval': 50})  # [us]
        cdp('Profiler.start', {})
        for i in range(clicks):
            page.run('prev' if i % 2 == 0 else 'next')
        profile = cdp('Profiler.stop', {})['profile']
    finally:
        page.quit()
        server.shutdown()

    nodes = {n['id']: n for n in profile['nodes']}
    parent = {}
    for n in profile['nodes']:
        for c in n.get('children', []):
            parent[c] = n['id']

    def name(node):
        frame = node['callFrame']
        return frame['functionName'] or '(anonymous %s:%d)' % (
            os.path.basename(frame['url']), frame['lineNumber'])

    self_us = collections.Counter()
    total_us = collections.Counter()
    callers = collections.Counter()
    busy = 0.0
    deltas = profile['timeDeltas'][1:] + [0]
    for sample, delta in zip(profile['samples'], deltas):
        node = nodes[sample]
        if name(node) in IDLE:
            continue
        busy += delta
        self_us[name(node)] += delta
        seen = set()
        at = sample
        if callee:
            # The nearest caller of the outermost call of CALLEE on this stack.
            chain = []
            while at is not None:
                chain.append(name(nodes[at]))
                at = parent.get(at)
            outer = [i for i, n in enumerate(chain) if n.startswith(callee)]
            if outer and outer[-1] + 1 < len(chain):
                callers[chain[outer[-1] + 1]] += delta
            at = sample
        while at is not None:
            n = name(nodes[at])
            if n not in seen:
                seen.add(n)
                total_us[n] += delta
            at = parent.get(at)
    per = lambda us: us / 1000 / clicks
    print('busy (not idle) per click: %.2f ms over %d clicks' % (per(busy), clicks))
    print('== inclusive [ms a click]')
    for n, us in total_us.most_common(top):
        print('%8.3f  %s' % (per(us), n[:160]))
    if callee:
        print('== callers of %s [ms a click]' % callee)
        for n, us in callers.most_common(top):
            print('%8.3f  %s' % (per(us), n[:160]))
    print('== self [ms a click]')
    for n, us in self_us.most_common(top):
        print('%8.3f  %s' % (per(us), n[:160]))


if __name__ == '__main__':
    main()
