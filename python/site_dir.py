"""The directory under PREFIX where this Python finds modules:
    site_dir.py PREFIX
/usr/local gives the system's local site directory, the user base (~/.local)
the user's site directory, any other prefix PREFIX/lib/pythonX.Y/site-packages
(then PYTHONPATH must name it)."""
import os
import site
import sys
import sysconfig

prefix = os.path.abspath(sys.argv[1])
if prefix == '/usr/local' and sysconfig.get_default_scheme() == 'posix_local':
    print(sysconfig.get_path('purelib'))
elif prefix == os.path.abspath(site.getuserbase()):
    print(site.getusersitepackages())
else:
    print(sysconfig.get_path('purelib', 'posix_prefix', vars={'base': prefix, 'platbase': prefix}))
