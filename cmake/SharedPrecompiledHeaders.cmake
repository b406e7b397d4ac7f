# trillix_shared_precompiled_headers(<target> <group> <headers...>): the first target of a
# group compiles <headers> into a precompiled header; every later target of the group
# reuses it, so the headers are parsed once for all of them. The targets of a group must
# build with the same flags and macros: the compiler ignores the header otherwise.
function(trillix_shared_precompiled_headers target group)
  get_property(owner GLOBAL PROPERTY TRILLIX_PCH_OWNER_${group})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY TRILLIX_PCH_OWNER_${group} ${target})
  endif()
endfunction()
