// The shared library holds the host entry points of valto_host.
