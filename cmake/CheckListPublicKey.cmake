# Stops configuring when the install list's key cannot check signatures: not 64 hex digits,
# a second spelling of a point (y at or above 2^255 - 19), or a point of small order, which a
# signature forged without any private key matches for every list. The installer refuses such
# a key again when it loads it. `cmake -DKEY=<hex> -P cmake/CheckListPublicKey.cmake` checks
# one key by itself.
function(zvo_check_list_public_key key)
  if(key STREQUAL "")
    return()
  endif()
  string(LENGTH "${key}" length)
  if(NOT key MATCHES "^[0-9A-Fa-f]+$" OR NOT length EQUAL 64)
    message(FATAL_ERROR "ZVO_LIST_PUBLIC_KEY must be 64 hex digits")
  endif()
  # y without the sign bit, the top bit of the last byte.
  string(TOLOWER "${key}" key)
  string(SUBSTRING "${key}" 0 62 head)
  string(SUBSTRING "${key}" 62 1 high)
  string(SUBSTRING "${key}" 63 1 low)
  set(unsigned_digit 0 1 2 3 4 5 6 7 0 1 2 3 4 5 6 7)
  string(FIND "0123456789abcdef" "${high}" high_value)
  list(GET unsigned_digit ${high_value} high)
  set(y "${head}${high}${low}")
  if(y MATCHES "^(e[d-f]|f[0-9a-f])f+7f$" AND length EQUAL 64)
    message(FATAL_ERROR "ZVO_LIST_PUBLIC_KEY is not the canonical encoding of a point")
  endif()
  # The identity, -1, 0 and the two points of order 8.
  set(small_order_y
    0100000000000000000000000000000000000000000000000000000000000000
    ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f
    0000000000000000000000000000000000000000000000000000000000000000
    c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a
    26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05)
  list(FIND small_order_y "${y}" small_order)
  if(NOT small_order EQUAL -1)
    message(FATAL_ERROR "ZVO_LIST_PUBLIC_KEY is a point of small order, which any forged "
                        "signature matches")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  zvo_check_list_public_key("${KEY}")
endif()
