#pragma once

// The SOCKS version of a proxy. The HTTP client and the mail connections both take one; a single
// definition lets a source include both.
enum class TSocksVersion { None, Socks4, Socks5 };
